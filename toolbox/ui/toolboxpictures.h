#pragma once

#include <QPixmap>

// The toolbox's 48 x 48 pictures, drawn here so they look alike at any dpi.
// The numbers are the pictures' places in the window's image list.
enum class ToolboxPicture {
    CursorHeader = 0,
    CursorSave = 1,
    CursorLoad = 2,
    CursorClear = 3,
    FontMap = 5,
    IconSheet = 6,
    Thermistor = 7,
    Thermometer = 8,
    Exit = 9,
};

QPixmap toolboxPicture(ToolboxPicture picture, qreal devicePixelRatio = 1.0);
