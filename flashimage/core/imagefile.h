#pragma once

#include "flashimage/engine/blockwriter.h"

#include "common/qtbytes.h"

#include <QFile>
#include <cstdint>

// Where the converter writes its image, strictly in sequence.
class ImageSink {
public:
    virtual ~ImageSink() = default;
    virtual void write(const uint8_t* data, size_t size) = 0;
    virtual void fillZeros(uint64_t count) = 0;
};

// The image as a file, written through a large buffer. Long zero runs are left as
// holes (they read back as zeros), so a first record at 0x08000000 costs no 128 MiB of
// writes; the file's size is set to the bytes written when it is closed, on every path.
class ImageFile : public ImageSink {
public:
    // Creates or replaces the file; throws with the system's reason.
    explicit ImageFile(const QString& path);
    ~ImageFile() override;

    void write(const uint8_t* data, size_t size) override;
    void fillZeros(uint64_t count) override;
    // Flushes, sets the size and closes; throws with the system's reason.
    void close();

    uint64_t size() const { return position_; }

private:
    QFile file_;
    QtByteTarget target_;
    BlockWriter writer_;
    uint64_t position_ = 0; // bytes of the image so far
};
