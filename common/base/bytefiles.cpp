#include "bytefiles.h"

#include "pagebuffer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

const std::string kStdinName = "standard input";
const std::string kStdoutName = "standard output";

// Standard streams found closed at start; StartCommandLineTool put /dev/null there.
std::array<bool, 3> closedAtStart{};

int checkedStream(int fd, const std::string& name) {
    if (closedAtStart[size_t(fd)])
        FailSystem(name, EBADF);
    return fd;
}

// Writes all of it, resuming after a signal or a short write.
void writeAll(int fd, const char* data, size_t size, const std::string& name) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailSystem(name, errno);
        }
        data += n;
        size -= size_t(n);
    }
}

// Devices and the process's own streams are written through, never replaced.
bool underSystemFolder(const fs::path& path) {
    const std::string& text = path.native();
    return text.starts_with("/dev/") || text.starts_with("/proc/");
}

// The temporary file a signal handler removes; one output is pending at a time.
std::atomic<const char*> pendingTemporary{nullptr};

void removePendingAndRaise(int signal) {
    if (const char* path = pendingTemporary.exchange(nullptr))
        ::unlink(path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A file in the temporary folder that has no name, so nothing is left if we stop.
int unnamedTemporary() {
    // A TMPDIR that is not a folder must not stop a run that has a place to spool.
    std::error_code noTemporaryFolder;
    fs::path folder = fs::temp_directory_path(noTemporaryFolder);
    if (noTemporaryFolder)
        folder = "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EOPNOTSUPP) { // not every file system has unnamed files
        std::string pattern = (folder / "tarvik.XXXXXX").native();
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(pattern.c_str());
    }
    if (fd < 0)
        FailSystem(folder.native(), errno);
    return fd;
}

// Space for the whole output is taken before the first byte of a file written in place
// is overwritten, so a full disk leaves the old content whole. (A size limit already
// stopped the complete copy made first.)
void reserve(int fd, off_t size, const std::string& name) {
    if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        FailSystem(name, errno);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void Fail(const std::string& text) {
    throw std::runtime_error(text);
}

void FailSystem(const std::string& name, int error) {
    Fail(name + ": " + std::strerror(error));
}

char** CommandLineArguments(int&, char** argv) {
    return argv;
}

fs::path PathFromText(const std::string& text) {
    return text;
}

std::string PathText(const fs::path& path) {
    return path.native();
}

void StartCommandLineTool() {
    for (int fd = 0; fd < 3; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            closedAtStart[size_t(fd)] = true;
            ::open("/dev/null", O_RDWR); // takes the lowest free number: this one
        }
    }
    // A signal the caller ignores stays ignored.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        if (std::signal(signal, removePendingAndRaise) == SIG_IGN)
            std::signal(signal, SIG_IGN);
    }
    std::signal(SIGXFSZ, SIG_IGN); // then a write past the limit fails with EFBIG
}

void WriteStandardOutput(const std::string& text) {
    writeAll(checkedStream(STDOUT_FILENO, kStdoutName), text.data(), text.size(), kStdoutName);
}

InputFile::InputFile(const fs::path& path) : owned_(path != "-"), name_(path.native()) {
    if (!owned_) {
        name_ = kStdinName;
        fd_ = checkedStream(STDIN_FILENO, name_);
        return;
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        FailSystem(name_, errno);
    struct stat info;
    if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd_);
        FailSystem(name_, EISDIR);
    }
}

InputFile::~InputFile() {
    if (owned_)
        ::close(fd_);
}

size_t InputFile::read(char* data, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, data, size);
        if (n >= 0)
            return size_t(n);
        if (errno != EINTR)
            FailSystem(name_, errno);
    }
}

std::optional<uint64_t> InputFile::size() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return uint64_t(info.st_size);
}

void InputFile::spool() {
    // Files such as those in /proc say they are empty and are not: they are copied too.
    if (size() > 0u)
        return;
    const int spool = unnamedTemporary();
    try {
        auto block = AllocatePageBuffer<char>(1 << 20);
        for (size_t n; (n = read(block.get(), 1 << 20)) > 0;)
            writeAll(spool, block.get(), n, name_);
    } catch (...) {
        ::close(spool);
        throw;
    }
    if (owned_)
        ::close(fd_);
    fd_ = spool;
    owned_ = true;
    rewind();
}

void InputFile::rewind() {
    if (::lseek(fd_, 0, SEEK_SET) < 0)
        FailSystem(name_, errno);
}

namespace {

// Waits until what was written to `fd` is on the disk.
void syncToDisk(int fd, const std::string& name) {
    if (::fsync(fd) != 0 && errno != EINVAL) // EINVAL: a pipe or device, nothing to keep
        FailSystem(name, errno);
}

// After a rename: the folder's entry for the new file.
void syncFolderOf(const fs::path& file, const std::string& name) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        FailSystem(name, errno);
    const int failed = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    if (failed && failed != EINVAL)
        FailSystem(name, failed);
}

} // namespace

OutputFile::OutputFile(const fs::path& path, Durability durability)
    : target_(path), name_(path.native()), durability_(durability) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status))
        FailSystem(name_, EISDIR);
    replace_ = path != "-" && !underSystemFolder(path) &&
               (fs::is_regular_file(status) || !fs::exists(status));
    if (path == "-") {
        name_ = kStdoutName;
        checkedStream(STDOUT_FILENO, name_);
    }
    if (!replace_) {
        fd_ = unnamedTemporary();
        return;
    }
    // A file we may not write is not replaced behind its back.
    if (fs::exists(status) && ::access(path.c_str(), W_OK) != 0)
        FailSystem(name_, errno);
    // A link keeps pointing where it did: the file it names is replaced, or made when
    // the link dangles.
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target_, ec)); ++hops) {
        const fs::path next = fs::read_symlink(target_, ec);
        if (ec || hops == 40)
            FailSystem(name_, ec ? ec.value() : ELOOP);
        target_ = next.is_absolute() ? next : target_.parent_path() / next;
    }
    std::string pattern = target_.native() + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0 && (errno == EACCES || errno == EPERM) && fs::is_regular_file(status)) {
        replace_ = false; // a file we may write in a folder we may not: in place
        fd_ = unnamedTemporary();
        return;
    }
    if (fd_ < 0)
        FailSystem(name_, errno);
    temporary_ = pattern;
    pendingTemporary = temporary_.c_str();
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.empty()) {
        pendingTemporary = nullptr;
        ::unlink(temporary_.c_str());
    }
}

void OutputFile::writeAt(uint64_t offset, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, data, size, off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailSystem(name_, errno);
        }
        data += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
}

void OutputFile::write(const char* data, size_t size) {
    writeAt(position_, data, size);
    position_ += size;
}

size_t OutputFile::readAt(uint64_t offset, char* data, size_t size) const {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, data + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailSystem(name_, errno);
        if (n == 0)
            break;
        done += size_t(n);
    }
    return done;
}

void OutputFile::resize(uint64_t size) {
    if (::ftruncate(fd_, off_t(size)) != 0)
        FailSystem(name_, errno);
}

void OutputFile::copyOut() {
    const bool toStdout = target_ == "-";
    const int out = toStdout ? STDOUT_FILENO : ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0)
        FailSystem(name_, errno);
    struct stat info;
    const bool regular = !toStdout && ::fstat(out, &info) == 0 && S_ISREG(info.st_mode);
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    try {
        if (size < 0)
            FailSystem(name_, errno);
        if (regular)
            reserve(out, size, name_);
        auto block = AllocatePageBuffer<char>(1 << 20);
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd_, block.get(), 1 << 20, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                FailSystem(name_, errno);
            if (n == 0)
                break;
            writeAll(out, block.get(), size_t(n), name_);
            at += n;
        }
        if (regular && ::ftruncate(out, size) != 0)
            FailSystem(name_, errno);
        if (regular && durability_ == Durability::Synced)
            syncToDisk(out, name_);
    } catch (...) {
        if (!toStdout)
            ::close(out);
        throw;
    }
    // A device or a file behind it may report a failed write only when closed.
    if (!toStdout && ::close(out) != 0)
        FailSystem(name_, errno);
}

void OutputFile::commit() {
    if (!replace_) {
        copyOut();
        return;
    }
    struct stat existing;
    const mode_t mode =
        ::stat(target_.c_str(), &existing) == 0 ? existing.st_mode & 07777 : newFileMode();
    if (::fchmod(fd_, mode) != 0)
        FailSystem(name_, errno);
    // Synced before the rename, so a power cut leaves the old file or the whole new one.
    if (durability_ == Durability::Synced)
        syncToDisk(fd_, name_);
    const int fd = fd_;
    fd_ = -1;
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0)
        FailSystem(name_, errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        FailSystem(name_, errno);
    pendingTemporary = nullptr;
    temporary_.clear();
    if (durability_ == Durability::Synced)
        syncFolderOf(target_, name_);
}

std::string ReadRegularFile(const fs::path& path, size_t limit) {
    const std::string& name = path.native();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        FailSystem(name, errno);
    // Checked again on the open file: the name may have changed hands in between.
    const auto refuseUnlessRegular = [&] {
        if (!S_ISREG(info.st_mode))
            Fail(name + ": " +
                 (S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file"));
    };
    refuseUnlessRegular();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        FailSystem(name, errno);
    std::string bytes;
    try {
        if (::fstat(fd, &info) != 0)
            FailSystem(name, errno);
        refuseUnlessRegular();
        bytes.resize(std::min<uint64_t>(uint64_t(info.st_size), limit));
        size_t size = 0;
        // The file may have grown or shrunk since: read to its end or the limit.
        for (;;) {
            if (size == bytes.size()) {
                if (size == limit)
                    break;
                bytes.resize(std::min<uint64_t>(uint64_t(size) * 2 + 4096, limit));
            }
            const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                FailSystem(name, errno);
            if (n == 0)
                break;
            size += size_t(n);
        }
        bytes.resize(size);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return bytes;
}

namespace {

// The regular file a name, or the standard stream `fd` for "-", stands for.
std::optional<std::pair<dev_t, ino_t>> regularFile(const fs::path& path, int fd) {
    struct stat info;
    const int status = path == "-" ? ::fstat(fd, &info) : ::stat(path.c_str(), &info);
    if (status != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

} // namespace

void EnsureNotOwnInput(const fs::path& input, const fs::path& output) {
    const auto file = regularFile(input, STDIN_FILENO);
    if (file && file == regularFile(output, STDOUT_FILENO))
        Fail((output == "-" ? kStdoutName : output.native()) +
             ": the output would replace its own input; nothing was written");
}
