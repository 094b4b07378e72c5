#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The cursor image: 64 x 64 pixels stored column by column (element x * 64 + y), the
// order of the binary file too. The editor writes 0 to 3; a loaded file may put any
// value in a pixel.
struct CursorPixels {
    static constexpr int kSide = 64;
    static constexpr int kCount = kSide * kSide;

    std::array<int32_t, kCount> elements{};

    int32_t at(int x, int y) const { return elements[x * kSide + y]; }
    bool operator==(const CursorPixels&) const = default;
};

// The value of a cleared pixel.
constexpr int32_t kCursorTransparent = 2;

// Size of the binary file: every element as 4 bytes, little-endian.
constexpr qsizetype kCursorFileSize = CursorPixels::kCount * 4;

void SetCursorPixel(CursorPixels& pixels, int x, int y, int32_t value);
void ClearCursor(CursorPixels& pixels);

enum class CursorPattern { Cross, Diagonals, Hash };

// The pixels a pattern covers as (x, y), in the order they are written.
std::vector<QPoint> CursorPatternPixels(CursorPattern pattern);
void StampCursorPattern(CursorPixels& pixels, CursorPattern pattern, int32_t value);

// Writes the image as a C array of 1024 bytes, one line per pixel row, four pixels a
// byte (the two lowest bits of each, the leftmost pixel in the highest bits).
void SaveCursorHeader(const CursorPixels& pixels, const QString& path);
void SaveCursorBinary(const CursorPixels& pixels, const QString& path);
// Copies the file's first bytes (up to the binary file's size) over the image's bytes
// from its start; the rest keeps its content. A failed open or read changes nothing,
// and anything but a regular file is refused.
void LoadCursorBinary(CursorPixels& pixels, const QString& path);
