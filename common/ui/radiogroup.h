#pragma once

#include <QAbstractButton>

// Checking a button unchecks the others of its group; unchecking touches only that
// button, so a group can end with none checked (Qt's exclusive groups forbid that).
// The button must belong to an exclusive QButtonGroup.
void SetRadioChecked(QAbstractButton* button, bool checked);

// Tab into a group of radio buttons below `root` lands on its checked button, as on
// other desktops (Qt lands on the group's first), so the selection is what has focus.
void TabLandsOnCheckedRadio(QWidget* root);
