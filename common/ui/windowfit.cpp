/*
 * Works out how large a window's client area may be and where the window goes: the screen's
 * available area less the frame gives the room, content is fitted into that room, and the framed
 * window is then centred.
 */
#include "windowfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

QSize FitClientSize(QSize content, QSize room, int scrollBarExtent) {
    QSize size = content;
    const bool vertical = content.height() > room.height();
    if (vertical)
        size.rwidth() += scrollBarExtent;
    // Tested after the vertical bar has widened the size: content 195 by 300 in a 200 by 200 room,
    // with an extent of 15, becomes 210 wide and is cut to 200.
    if (size.width() > room.width()) {
        size.rheight() += scrollBarExtent;
        if (!vertical && size.height() > room.height())
            size.rwidth() += scrollBarExtent;
    }
    return size.boundedTo(room);
}

QSize ClientRoom(const QWidget& window, const QScreen& screen) {
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (frame.isNull() && QGuiApplication::platformName() != u"offscreen")
        frame.setHeight(window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return screen.availableGeometry().size() - frame;
}

void CentreOnScreen(QWidget& window, const QScreen& screen) {
    const QRect area = screen.availableGeometry();
    const QSize size = window.frameGeometry().size();
    const QRect desktop = screen.virtualGeometry();
    // A window wider than the area gets a negative offset.
    window.move(std::max(area.left() + (area.width() - size.width()) / 2, desktop.left()),
                std::max(area.top() + (area.height() - size.height()) / 2, desktop.top()));
}
