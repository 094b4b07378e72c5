#pragma once

class QWidget;

// SIGTERM (a logout, a shutdown, kill) and SIGHUP (its terminal gone) close `window` as
// its close box does, so its settings are saved. The handler only writes a byte to a
// socket that the event loop watches; the closing runs there, as a click's would.
void CloseOnTerminationSignals(QWidget& window);
