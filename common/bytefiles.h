#pragma once

// Files as byte streams on the C++ standard library and POSIX alone, so the
// command-line tools start without loading Qt. Names are byte strings end to end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Throws the user-facing text.
[[noreturn]] void Fail(const std::string& text);
// Throws "NAME: reason", the reason in the system's own words.
[[noreturn]] void FailSystem(const std::string& name, int error);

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

// A closed standard stream would hand its number to the next file opened, and output
// meant for it would land there: call first thing in main(). Such a stream fails
// when used, as it would have.
void GuardStandardStreams();

// Writes all of `text` to standard output, or throws with the system's reason.
void WriteStandardOutput(const std::string& text);

// In a command-line tool: an interrupt or termination removes the temporary file of
// an output not yet committed, then ends the program as the signal would have.
void RemoveTemporaryOnSignals();

// "-" is standard input.
class InputFile : public ByteSource {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    size_t read(char* data, size_t size) override;
    // Up to `size` first bytes (fewer only at the end) without taking them: read() still
    // returns them, so a pipe can be looked at before it is read.
    std::string_view peek(size_t size);
    // Fills `size` bytes from `offset` of a regular file, or throws (a file cut short too).
    void readAt(uint64_t offset, char* data, size_t size);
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
    int fd_;
    bool owned_;
    std::string name_;
    std::string peeked_; // read ahead by peek(), from peekedAt_ on still to be read
    size_t peekedAt_ = 0;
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
    int fd_ = -1;
    bool replace_; // renamed over the target, else copied to it
    Durability durability_;
    uint64_t position_ = 0;
};

// The first `limit` bytes of a regular file. Anything else (a FIFO, a device, a folder)
// is refused without being opened, so nothing is ever waited on. Throws "NAME: reason".
std::string ReadRegularFile(const std::filesystem::path& path, size_t limit = SIZE_MAX);

// Refuses, before anything is written, an output that names the input itself (also
// through links).
void EnsureNotOwnInput(const std::filesystem::path& input, const std::filesystem::path& output);
