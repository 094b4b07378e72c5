#include "radiogroup.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QRadioButton>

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

namespace {

class CheckedRadioFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        QAbstractButton* checked = button->group() ? button->group()->checkedButton() : nullptr;
        if (checked && checked != button && checked->isVisible() && checked->isEnabled())
            checked->setFocus(reason);
        return false;
    }
};

} // namespace

void TabLandsOnCheckedRadio(QWidget* root) {
    auto* filter = new CheckedRadioFocus(root);
    for (QRadioButton* button : root->findChildren<QRadioButton*>())
        button->installEventFilter(filter);
}
