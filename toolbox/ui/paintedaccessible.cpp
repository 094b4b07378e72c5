/*
 * Gives widgets that draw their own content a text a screen reader can read. AccessibleValue's
 * constructor installs paintedFactory, which wraps such a widget in a PaintedInterface that asks
 * the widget for its text at each query, so nothing is cached.
 */
#include "paintedaccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

class PaintedInterface : public QAccessibleWidget {
public:
    PaintedInterface(QWidget* widget, const AccessibleValue& value)
        : QAccessibleWidget(widget, value.accessibleRole()), value_(value) {}

    // The description says the same: screen readers on AT-SPI read it, not the value,
    // and it would else be the tooltip.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description)
            return value_.accessibleValue();
        return QAccessibleWidget::text(t);
    }

private:
    const AccessibleValue& value_;
};

QAccessibleInterface* paintedFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    // A cross-cast between two bases; a widget without AccessibleValue gives null, and Qt goes on
    // to other factories.
    const auto* value = dynamic_cast<const AccessibleValue*>(object);
    return value ? new PaintedInterface(static_cast<QWidget*>(object), *value) : nullptr;
}

} // namespace

AccessibleValue::AccessibleValue() {
    // A static local runs its initialiser once, so many widgets install one factory.
    static const bool installed = [] {
        QAccessible::installFactory(paintedFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void NotifyValueChanged(QWidget* widget) {
    // Spares building the text while no assistive tool listens.
    if (!QAccessible::isActive())
        return;
    const auto* value = dynamic_cast<const AccessibleValue*>(widget);
    QAccessibleValueChangeEvent event(widget, value ? value->accessibleValue() : QString());
    QAccessible::updateAccessibility(&event);
    QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}
