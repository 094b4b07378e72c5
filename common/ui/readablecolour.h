#pragma once

#include <QColor>

// Text needs 4.5:1 against its background to be read with ease.
constexpr double kReadableContrast = 4.5;

// The contrast of two colours, from 1 (the same) to 21 (black and white), on the
// relative luminance of sRGB.
double ContrastRatio(const QColor& a, const QColor& b);

// `text` where it reads on `background`; else the same hue moved toward white (on a dark
// background) or black (on a light one) until it does. For colours no document fixes.
QColor ReadableOn(const QColor& text, const QColor& background);

class QLabel;
// A label whose colour a document fixes keeps it: where the window's own background
// would hide it, the label gets a white background of its own.
void KeepReadable(QLabel* label, const QColor& text);
