#pragma once

#include <QAbstractButton>

// Checking a button unchecks the others of its group; unchecking touches only that
// button, so a group can end with none checked (Qt's exclusive groups forbid that).
// The button must belong to an exclusive QButtonGroup.
void SetRadioChecked(QAbstractButton* button, bool checked);
