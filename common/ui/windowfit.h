#pragma once

#include <QSize>

class QScreen;
class QWidget;

// The client size for `content` in `room`: the content itself where it fits, else as
// much as fits, widened or heightened by `scrollBarExtent` where a scroll bar then
// takes room from the other direction.
QSize FitClientSize(QSize content, QSize room, int scrollBarExtent);

// The room `window` has for its client area on `screen`: the screen's available area
// less the window frame. Until the window manager has framed the window, a title bar
// of the style's height is assumed.
QSize ClientRoom(const QWidget& window, const QScreen& screen);

// Centres `window`, frame included, on the screen's available area, never beyond the
// desktop's top-left corner.
void CentreOnScreen(QWidget& window, const QScreen& screen);
