// The Windows side of bytefiles.h: UTF-16 names, the system's handles, ReplaceFileW.

#include "bytefiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace fs = std::filesystem;

namespace {

const std::string kStdinName = "standard input";
const std::string kStdoutName = "standard output";
// The words the POSIX side's system gives, where Windows has no error of its own.
const char* const kFolderReason = "Is a directory";

constexpr DWORD kBlock = 1 << 20;

std::string utf8(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string text(size_t(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), size, nullptr,
                          nullptr);
    return text;
}

std::wstring utf16(std::string_view text) {
    if (text.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

// The system's text for `error`, without its closing full stop and line break.
std::string reasonText(DWORD error) {
    // The system allocates the buffer and stores its address here. On failure it stays null with a
    // length of 0, and the error number is given instead of a text.
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text ? text : L"", length);
    ::LocalFree(text);
    while (!reason.empty() &&
           std::wstring_view(L" .\r\n").find(reason.back()) != std::wstring::npos)
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : utf8(reason);
}

// Another program holds the file open without letting it be replaced.
bool heldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// Separates a file held elsewhere, where closing the other program helps, from other failures.
// Both cases throw, so callers need no return after it.
[[noreturn]] void failWrite(const std::string& name, DWORD error) {
    if (heldByAnother(error))
        Fail(name + ": open in another program, so it was left as it was (" + reasonText(error) +
             ")");
    FailSystem(name, int(error));
}

// Standard streams found closed at start: using one fails, as on POSIX.
std::array<bool, 3> closedAtStart{};

// Index 0 is input, and any other index gives output. The flags are false until
// StartCommandLineTool fills them, so that must run first for a closed stream to be reported here.
HANDLE checkedStream(int index, const std::string& name) {
    if (closedAtStart[size_t(index)])
        FailSystem(name, ERROR_INVALID_HANDLE);
    return ::GetStdHandle(index == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
}

void writeAll(HANDLE file, const char* data, size_t size, const std::string& name) {
    // One call may take less than it was given, so the loop moves on by the count written. A
    // failure part way leaves the earlier bytes in place.
    while (size > 0) {
        DWORD n = 0;
        if (!::WriteFile(file, data, DWORD(std::min<size_t>(size, kBlock)), &n, nullptr))
            failWrite(name, ::GetLastError());
        data += n;
        size -= n;
    }
}

// Reads at `offset` without moving on; 0 at the end.
DWORD readHandleAt(HANDLE file, uint64_t offset, char* data, DWORD size, const std::string& name) {
    // The structure carries the offset in two 32-bit halves: 0x100000005 becomes 5 in Offset and 1
    // in OffsetHigh.
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD n = 0;
    // On a disk file, reading at or past the end with an offset fails with ERROR_HANDLE_EOF; n is
    // still 0 then, which callers take as the end.
    if (!::ReadFile(file, data, size, &n, &at) && ::GetLastError() != ERROR_HANDLE_EOF)
        FailSystem(name, int(::GetLastError()));
    return n;
}

void setEnd(HANDLE file, uint64_t size, const std::string& name) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = LONGLONG(size);
    if (!::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end))
        FailSystem(name, int(::GetLastError()));
}

// The temporary file a console interrupt removes; one output is pending at a time.
std::atomic<const wchar_t*> pendingTemporary{nullptr};

// The system runs this on a thread of its own, so the pointer is atomic, and the exchange lets
// just one caller take the path.
BOOL WINAPI removePending(DWORD) {
    if (const wchar_t* path = pendingTemporary.exchange(nullptr))
        ::DeleteFileW(path);
    return FALSE; // then the system ends the program as it would have
}

// A name no other run picks at the same moment.
std::wstring uniqueSuffix() {
    // Multiplication and shift bind tighter than ^, so three values are mixed: time, process
    // number and counter. The counter keeps names apart within one clock tick.
    static unsigned counter = 0;
    const unsigned long long mix = ::GetTickCount64() * 2654435761u ^
                                   (unsigned long long)::GetCurrentProcessId() << 20 ^ ++counter;
    wchar_t text[24];
    std::swprintf(text, 24, L".%08llx", mix & 0xFFFFFFFFFFull);
    return text;
}

// A file in the temporary folder that goes away when closed, so nothing is left if we stop.
HANDLE unnamedTemporary() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    const std::wstring base = std::wstring(folder, length) + L"tarvik";
    // CREATE_NEW refuses a name already in use, so another run's file is not opened by mistake; a
    // new suffix is tried up to 100 more times.
    for (int attempt = 0;; ++attempt) {
        const std::wstring path = base + uniqueSuffix() + L".tmp";
        // Share mode 0 keeps other programs from opening the file, and the delete flag ties its
        // life to this handle, so closing the handle is the whole cleanup.
        const HANDLE file =
            ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        if (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100)
            FailSystem(utf8(std::wstring(folder, length)), int(::GetLastError()));
    }
}

bool isFolder(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    return ::GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Backup semantics lets a folder be opened, so it can be reported as one rather than as access
// denied. The three share flags let other programs go on reading, writing or replacing the file.
HANDLE openExisting(const fs::path& path, DWORD access) {
    return ::CreateFileW(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What a name holds before an output replaces it.
struct Existing {
    bool exists = false;
    bool folder = false;
    bool device = false; // NUL, CON, a port: written through, never replaced
    bool readOnly = false;
};

// Asks in two ways, because either may fail alone: the handle tells a device from a disk file, and
// the attributes may be readable where the open is refused.
Existing existing(const fs::path& path) {
    Existing found;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    const HANDLE file = openExisting(path, 0);
    if (file != INVALID_HANDLE_VALUE) {
        found.exists = true;
        found.device = ::GetFileType(file) != FILE_TYPE_DISK;
        ::CloseHandle(file);
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && !found.device) {
        found.exists = true;
        found.folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
        found.readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    }
    return found;
}

// The regular file a name, or the standard stream `stream` for "-", stands for: its volume
// and its number there, the same for every spelling of its name.
std::optional<std::array<DWORD, 3>> regularFile(const fs::path& path, DWORD stream) {
    const bool standard = path == "-";
    const HANDLE file = standard ? ::GetStdHandle(stream) : openExisting(path, 0);
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = ::GetFileType(file) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(file, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!standard)
        ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    return std::array{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The whole name with backslashes: Wine's ReplaceFileW takes no other.
std::wstring fullName(const fs::path& path) {
    // With no buffer the call returns the size including the terminator; with one it returns the
    // length without it. A second result that is not smaller than the size means the name did not
    // fit, and the path is used as given.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path.native();
    full.resize(length);
    return full;
}

UINT consoleCodePageAtStart = 0;

void restoreConsoleCodePage() {
    ::SetConsoleOutputCP(consoleCodePageAtStart);
}

} // namespace

void Fail(const std::string& text) {
    throw std::runtime_error(text);
}

void FailSystem(const std::string& name, int error) {
    Fail(name + ": " + reasonText(DWORD(error)));
}

// Ignores the argv it is given and splits the system's UTF-16 command line instead, so names
// outside the local code page survive. The static vectors keep the returned pointers valid after
// the return.
char** CommandLineArguments(int& argc, char**) {
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 0; i < count; ++i)
        texts.push_back(utf8(wide[i]));
    ::LocalFree(wide);
    // Pointers are taken after the last push_back: a growing vector moves its strings, and a short
    // string's characters move with it.
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    argc = count;
    return pointers.data();
}

fs::path PathFromText(const std::string& text) {
    return utf16(text);
}

std::string PathText(const fs::path& path) {
    return utf8(path.native());
}

void StartCommandLineTool() {
    const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        const HANDLE handle = ::GetStdHandle(streams[i]);
        closedAtStart[size_t(i)] = handle == nullptr || handle == INVALID_HANDLE_VALUE;
        // Bytes as they are: the C library would make every "\n" a "\r\n".
        ::_setmode(i, _O_BINARY);
    }
    // Messages are UTF-8; a console shows them so while the program runs.
    consoleCodePageAtStart = ::GetConsoleOutputCP();
    // A code page of 0 means there is no console. Restoring is registered only when the change was
    // made, so a console already on UTF-8 is left alone.
    if (consoleCodePageAtStart != 0 && consoleCodePageAtStart != CP_UTF8 &&
        ::SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreConsoleCodePage);
    ::SetConsoleCtrlHandler(removePending, TRUE);
}

void WriteStandardOutput(const std::string& text) {
    writeAll(checkedStream(1, kStdoutName), text.data(), text.size(), kStdoutName);
}

// For "-" the handle is borrowed from the process, and owned_ is false so that the destructor
// leaves it open.
InputFile::InputFile(const fs::path& path) : owned_(path != "-"), name_(PathText(path)) {
    if (!owned_) {
        name_ = kStdinName;
        fd_ = checkedStream(0, name_);
        return;
    }
    fd_ = openExisting(path, GENERIC_READ);
    if (fd_ == INVALID_HANDLE_VALUE)
        FailSystem(name_, int(::GetLastError()));
    // The destructor does not run when a constructor throws, so the handle is closed here first.
    if (isFolder(fd_)) {
        ::CloseHandle(fd_);
        Fail(name_ + ": " + kFolderReason);
    }
}

InputFile::~InputFile() {
    if (owned_)
        ::CloseHandle(fd_);
}

size_t InputFile::read(char* data, size_t size) {
    DWORD n = 0;
    if (::ReadFile(fd_, data, DWORD(std::min<size_t>(size, kBlock)), &n, nullptr))
        return n;
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) // the writer closed its end
        return 0;
    FailSystem(name_, int(error));
}

std::optional<uint64_t> InputFile::size() const {
    LARGE_INTEGER size;
    if (::GetFileType(fd_) != FILE_TYPE_DISK || !::GetFileSizeEx(fd_, &size))
        return std::nullopt;
    return uint64_t(size.QuadPart);
}

// Turns an input of unknown length into a disk file that can be measured and rewound, by copying
// what is left to read into an unnamed temporary and putting that in its place.
void InputFile::spool() {
    // An empty optional compares less than any number, so only a disk file with content returns
    // here; a disk file of reported size 0 is read through as well.
    if (size() > 0u)
        return;
    const HANDLE spool = unnamedTemporary();
    try {
        auto block = std::make_unique_for_overwrite<char[]>(kBlock);
        for (size_t n; (n = read(block.get(), kBlock)) > 0;)
            writeAll(spool, block.get(), n, name_);
    } catch (...) {
        ::CloseHandle(spool);
        throw;
    }
    if (owned_)
        ::CloseHandle(fd_);
    fd_ = spool;
    // The temporary must be closed by the destructor even when the first handle was a borrowed
    // stream.
    owned_ = true;
    rewind();
}

void InputFile::rewind() {
    if (!::SetFilePointerEx(fd_, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        FailSystem(name_, int(::GetLastError()));
}

// Output always goes to a temporary first, and commit brings it to the target. Where the target
// cannot be swapped by name (standard output, a device, a folder closed to new files), the
// temporary is unnamed and replace_ stays false, so commit copies the bytes instead.
OutputFile::OutputFile(const fs::path& path, Durability durability)
    : target_(path), name_(PathText(path)), replace_(false), durability_(durability) {
    if (path == "-") {
        name_ = kStdoutName;
        // Called just for its check, so a closed stream fails before any output is produced.
        checkedStream(1, name_);
        fd_ = unnamedTemporary();
        return;
    }
    const Existing found = existing(path);
    if (found.folder)
        Fail(name_ + ": " + kFolderReason);
    if (found.device) {
        fd_ = unnamedTemporary();
        return;
    }
    // A file we may not write is not replaced behind its back.
    if (found.readOnly)
        FailSystem(name_, ERROR_ACCESS_DENIED);
    for (int attempt = 0;; ++attempt) {
        // Added to the target's own name, so both lie in the same folder and the final step can be
        // a rename within one volume.
        temporary_ = path.native() + uniqueSuffix();
        // Sharing deletion lets removePending delete the file while this handle is open.
        fd_ = ::CreateFileW(temporary_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (fd_ != INVALID_HANDLE_VALUE)
            break;
        const DWORD error = ::GetLastError();
        // Cleared so that the destructor does not delete a file this object did not create.
        temporary_.clear();
        if (error == ERROR_FILE_EXISTS && attempt < 100)
            continue;
        if (error == ERROR_ACCESS_DENIED && found.exists) {
            fd_ = unnamedTemporary(); // a file we may write in a folder we may not: in place
            return;
        }
        FailSystem(name_, int(error));
    }
    replace_ = true;
    // Set once the string has its final value, because the interrupt handler reads its characters
    // through this pointer.
    pendingTemporary = temporary_.c_str();
}

// A name still in temporary_ means the replacement did not happen, so that file is removed. The
// handle is closed first, so the deletion can take effect at once.
OutputFile::~OutputFile() {
    if (fd_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(fd_);
    if (!temporary_.empty()) {
        pendingTemporary = nullptr;
        ::DeleteFileW(temporary_.c_str());
    }
}

// Leaves position_ alone, so earlier parts can be patched between calls to write.
void OutputFile::writeAt(uint64_t offset, const char* data, size_t size) {
    while (size > 0) {
        OVERLAPPED at{};
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD n = 0;
        if (!::WriteFile(fd_, data, DWORD(std::min<size_t>(size, kBlock)), &n, &at))
            failWrite(name_, ::GetLastError());
        data += n;
        size -= n;
        offset += n;
    }
}

void OutputFile::write(const char* data, size_t size) {
    writeAt(position_, data, size);
    position_ += size;
}

// A result shorter than size means the file ended there; failures throw instead.
size_t OutputFile::readAt(uint64_t offset, char* data, size_t size) const {
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(std::min<size_t>(size - done, 1u << 30));
        const DWORD n = readHandleAt(fd_, offset + done, data + done, chunk, name_);
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void OutputFile::resize(uint64_t size) {
    setEnd(fd_, size, name_);
}

// Copies the unnamed temporary over the target. A target file is opened without being emptied,
// overwritten from its start and then cut to the new length.
void OutputFile::copyOut() {
    const bool toStdout = target_ == "-";
    const HANDLE out =
        toStdout ? checkedStream(1, name_)
                 : ::CreateFileW(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        failWrite(name_, ::GetLastError());
    // Standard output is left out even when redirected to a file, since that file may hold earlier
    // output that must not be cut.
    const bool regular = !toStdout && ::GetFileType(out) == FILE_TYPE_DISK;
    try {
        LARGE_INTEGER size;
        if (!::GetFileSizeEx(fd_, &size))
            FailSystem(name_, int(::GetLastError()));
        // Space for the whole output first, so a full disk leaves the old content whole.
        FILE_ALLOCATION_INFO space{size};
        if (regular &&
            !::SetFileInformationByHandle(out, FileAllocationInfo, &space, sizeof space) &&
            (::GetLastError() == ERROR_DISK_FULL || ::GetLastError() == ERROR_HANDLE_DISK_FULL))
            FailSystem(name_, int(::GetLastError()));
        auto block = std::make_unique_for_overwrite<char[]>(kBlock);
        for (uint64_t at = 0;;) {
            const DWORD n = readHandleAt(fd_, at, block.get(), kBlock, name_);
            if (n == 0)
                break;
            writeAll(out, block.get(), n, name_);
            at += n;
        }
        // After 6 bytes written over an old 10, this removes the last 4.
        if (regular)
            setEnd(out, uint64_t(size.QuadPart), name_);
        if (regular && durability_ == Durability::Synced && !::FlushFileBuffers(out))
            FailSystem(name_, int(::GetLastError()));
    } catch (...) {
        if (!toStdout)
            ::CloseHandle(out);
        throw;
    }
    if (!toStdout && !::CloseHandle(out))
        FailSystem(name_, int(::GetLastError()));
}

void OutputFile::commit() {
    if (!replace_) {
        copyOut();
        return;
    }
    // Flushed before the replacement, so a power cut leaves the old file or the whole new one.
    if (durability_ == Durability::Synced && !::FlushFileBuffers(fd_))
        FailSystem(name_, int(::GetLastError()));
    const HANDLE file = fd_;
    // Given up before closing, so the destructor cannot close the handle a second time if this
    // fails.
    fd_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(file))
        FailSystem(name_, int(::GetLastError()));
    // ReplaceFileW keeps the old file's attributes and permissions, and refuses a read-only
    // one; a new name needs MoveFileExW, told to reach the disk before it returns.
    const bool exists = ::GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        // Asked first: Wine's ReplaceFileW leaves a file of its own when another holds it.
        const HANDLE held = openExisting(target_, DELETE);
        // Opening for DELETE fails when a holder does not share deletion, and at this point the
        // target is still unchanged.
        if (held == INVALID_HANDLE_VALUE)
            failWrite(name_, ::GetLastError());
        ::CloseHandle(held);
    }
    // Merge errors are ignored, so attributes or permissions that cannot be carried over do not
    // stop the replacement. The move has no replace flag: if a file has appeared under the name
    // since the check, it fails rather than overwrite it.
    const bool replaced =
        exists ? ::ReplaceFileW(fullName(target_).c_str(), fullName(temporary_).c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
               : ::MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        failWrite(name_, ::GetLastError());
    // The order matters: the handler must lose the pointer before the string changes. An empty
    // temporary_ then tells the destructor there is nothing to delete.
    pendingTemporary = nullptr;
    temporary_.clear();
}

// Returns at most limit bytes; a longer file is cut without an error. The size is just a first
// guess, and a read of 0 bytes or the limit ends the loop.
std::string ReadRegularFile(const fs::path& path, size_t limit) {
    const std::string name = PathText(path);
    const HANDLE file = openExisting(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE)
        FailSystem(name, int(::GetLastError()));
    std::string bytes;
    try {
        if (isFolder(file))
            Fail(name + ": " + kFolderReason);
        if (::GetFileType(file) != FILE_TYPE_DISK)
            Fail(name + ": not a regular file");
        LARGE_INTEGER size;
        if (!::GetFileSizeEx(file, &size))
            FailSystem(name, int(::GetLastError()));
        bytes.resize(std::min<uint64_t>(uint64_t(size.QuadPart), limit));
        size_t have = 0;
        // The file may have grown or shrunk since: read to its end or the limit.
        for (;;) {
            // The buffer is full, so it grows to see whether more follows. A 100-byte file grows
            // to 100 * 2 + 4096 = 4296 if the limit allows, the next read gives 0, and the last
            // resize returns it to 100.
            if (have == bytes.size()) {
                if (have == limit)
                    break;
                bytes.resize(std::min<uint64_t>(uint64_t(have) * 2 + 4096, limit));
            }
            const DWORD n =
                readHandleAt(file, have, bytes.data() + have,
                             DWORD(std::min<size_t>(bytes.size() - have, kBlock)), name);
            if (n == 0)
                break;
            have += n;
        }
        bytes.resize(have);
    } catch (...) {
        ::CloseHandle(file);
        throw;
    }
    ::CloseHandle(file);
    return bytes;
}

// Compares file identity, not spelling, so links and redirected streams are caught too.
void EnsureNotOwnInput(const fs::path& input, const fs::path& output) {
    const auto file = regularFile(input, STD_INPUT_HANDLE);
    // The first test matters: two names without an identity would compare equal as empty
    // optionals.
    if (file && file == regularFile(output, STD_OUTPUT_HANDLE))
        Fail((output == "-" ? kStdoutName : PathText(output)) +
             ": the output would replace its own input; nothing was written");
}
