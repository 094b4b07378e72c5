#pragma once

#include "dialogs.h"

#include <functional>

// Runs a handler body; an exception becomes the application's error box and the
// window goes on (exceptions must never cross Qt's event loop). Returns false then, and
// also when the user cancelled the run (Cancelled), which shows nothing.
bool RunGuarded(Dialogs& dialogs, const std::function<void()>& body);
