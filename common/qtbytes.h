#pragma once

#include "common/base/bytefiles.h"

class QFileDevice;
class QIODevice;

// The byte streams of the engines over Qt devices, for the windows and tests. Errors
// throw "NAME: reason" with the device's file name.
class QtByteSource : public ByteSource {
public:
    explicit QtByteSource(QIODevice& device) : device_(device) {}
    size_t read(char* data, size_t size) override;

private:
    QIODevice& device_;
};

class QtByteTarget : public ByteTarget {
public:
    explicit QtByteTarget(QFileDevice& file) : file_(file) {}
    void writeAt(uint64_t offset, const char* data, size_t size) override;
    void resize(uint64_t size) override;

private:
    QFileDevice& file_;
};
