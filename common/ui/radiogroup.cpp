#include "radiogroup.h"

#include <QButtonGroup>

void SetRadioChecked(QAbstractButton* button, bool checked) {
    if (checked || !button->isChecked()) {
        button->setChecked(checked);
        return;
    }
    QButtonGroup* group = button->group();
    Q_ASSERT(group); // every radio group of the windows is a QButtonGroup
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
}
