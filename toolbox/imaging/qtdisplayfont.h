#pragma once

// The "Display Font" page's way to the display-font engine: its boxes' texts in, the
// file's bytes, what the font lacks and a preview drawn from the stored glyphs out.

#include "toolbox/engine/displayfont.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

struct DisplayFontRequest {
    QString font; // a family name or a font file
    int px = 16;
    int bpp = 4;
    DisplayFormat format = DisplayFormat::Lvgl;
    QString ranges;      // as --range; empty for none
    QString symbols;     // as --symbols
    QStringList sources; // as --symbols-from, one file each
    QString name;        // empty for the default
};

struct QtDisplayFont {
    DisplayFont font;
    QByteArray bytes;    // exactly what fontmap writes for the same request
    QStringList missing; // "FILE:LINE: U+XXXX 'c' is not in the font", or FONT: for the rest
    QString fileName;    // NAME.c or NAME.h
};

// Throws the user's text (a font not found, a bad range, a source with invalid UTF-8).
QtDisplayFont MakeQtDisplayFont(const DisplayFontRequest& request);

// `sample` drawn from the glyphs as the file stores them: at 1:1 above and below
// magnified as many whole times (1 to 8) as fit `fitWidth`, ink dark on light in the grey
// levels of the font's bits.
QImage DisplayFontPreview(const DisplayFont& font, const QString& sample, int fitWidth);
