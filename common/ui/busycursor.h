#pragma once

#include <Qt>

// The wait cursor for as long as it lives, over a step that may take more than a
// moment. Scope it to the work alone, so it is gone before a box shows its outcome.
class BusyCursor {
public:
    explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
