#pragma once

// Files as byte streams on the C++ standard library and the system's own calls alone, so
// the command-line tools start without loading Qt. One interface, a side for each system
// (bytefiles.cpp for POSIX, bytefiles_win.cpp for Windows). Names are byte strings end to
// end on POSIX; Windows holds them in UTF-16 and the programs see them as UTF-8.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Throws the user-facing text.
[[noreturn]] void Fail(const std::string& text);
// Throws "NAME: reason", the reason in the system's own words for its error number
// (errno; GetLastError() on Windows).
[[noreturn]] void FailSystem(const std::string& name, int error);

// The program's arguments as UTF-8 (Windows hands main() its code page's bytes): argv
// itself where they are already, else a copy that lives as long as the program, argc
// set to its count.
char** CommandLineArguments(int& argc, char** argv);

// A file name from a UTF-8 argument, and a name as UTF-8 text for messages.
std::filesystem::path PathFromText(const std::string& text);
std::string PathText(const std::filesystem::path& path);

#ifdef _WIN32
using NativeFile = void*; // a HANDLE
#else
using NativeFile = int;
#endif

// Where bytes come from; read() returns 0 at the end and throws on an error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual size_t read(char* data, size_t size) = 0;
};

// Where bytes go, at any offset; every call throws on an error.
class ByteTarget {
public:
    virtual ~ByteTarget() = default;
    virtual void writeAt(uint64_t offset, const char* data, size_t size) = 0;
    // Sets the size: a longer file reads zeros where nothing was written.
    virtual void resize(uint64_t size) = 0;
};

// Bytes kept in memory: an image that must be whole before it is written (a CRC stamped
// into it), or one compared in a test.
class MemoryTarget : public ByteTarget {
public:
    void writeAt(uint64_t offset, const char* data, size_t size) override {
        if (offset + size > bytes.size())
            bytes.resize(offset + size);
        std::copy(data, data + size, bytes.begin() + ptrdiff_t(offset));
    }
    void resize(uint64_t size) override { bytes.resize(size); }
    std::vector<uint8_t> bytes;
};

// The start-up every command-line tool shares; call it first thing in main(). A closed
// standard stream gets /dev/null in its place, so its number is not handed to the next
// file opened (output meant for it would land there); using it still fails, as it would
// have. An interrupt or termination removes the temporary file of an output not yet
// committed, then ends the program as the signal would have. A file-size limit makes the
// write fail with the system's reason instead of killing the tool without a word.
void StartCommandLineTool();

// Writes all of `text` to standard output, or throws with the system's reason.
void WriteStandardOutput(const std::string& text);

// "-" is standard input.
class InputFile : public ByteSource {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    size_t read(char* data, size_t size) override;
    // The name for messages.
    const std::string& name() const { return name_; }
    // The size when it is a regular file (or was spooled).
    std::optional<uint64_t> size() const;
    // Copies what is left of a pipe, a device or a file that says it is empty into an
    // unnamed temporary file that is read from then on: its size is known and it can be
    // read again.
    void spool();
    // Back to the start; a pipe or device must be spooled first.
    void rewind();

private:
    NativeFile fd_;
    bool owned_;
    std::string name_;
};

// Synced: commit() waits until the new file and then its folder entry are on the disk, for
// files that hold what the user typed or drew, which a power cut right after must not take.
enum class Durability { Cached, Synced };

// An output that appears whole or not at all: the bytes go to a temporary file beside
// the target, renamed over it by commit(). Standard output ("-") and devices get the
// finished bytes copied at commit(). So does a file the user may write in a folder they
// may not: it is written in place once the output is complete, after the space for it
// was taken, so a full disk or a size limit leaves it as it was. Without commit() the
// temporary file goes away and the target is untouched.
class OutputFile : public ByteTarget {
public:
    explicit OutputFile(const std::filesystem::path& path,
                        Durability durability = Durability::Cached);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void writeAt(uint64_t offset, const char* data, size_t size) override;
    void resize(uint64_t size) override;
    // Appends after the last byte written by write().
    void write(const char* data, size_t size);
    // Reads back what was written, up to `size` bytes from `offset`; fewer at the end.
    // Safe from several threads at once.
    size_t readAt(uint64_t offset, char* data, size_t size) const;
    void commit();
    const std::string& name() const { return name_; }

private:
    void copyOut();

    std::filesystem::path target_;
    std::filesystem::path temporary_; // empty for an unnamed one
    std::string name_;
    NativeFile fd_ = NativeFile(-1); // none open
    bool replace_;                   // renamed over the target, else copied to it
    Durability durability_;
    uint64_t position_ = 0;
};

// The first `limit` bytes of a regular file. Anything else (a FIFO, a device, a folder)
// is refused without being opened, so nothing is ever waited on. Throws "NAME: reason".
std::string ReadRegularFile(const std::filesystem::path& path, size_t limit = SIZE_MAX);

// Refuses, before anything is written, an output that is the same regular file as the
// input (also through links). "-" is the standard stream: standard output appended to
// its own input file is refused as well.
void EnsureNotOwnInput(const std::filesystem::path& input, const std::filesystem::path& output);
