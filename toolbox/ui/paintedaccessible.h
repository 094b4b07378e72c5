#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// A widget that paints what it shows tells a screen reader about it through this: its
// name is the widget's accessibleName, its value what accessibleValue() says now (never
// its tooltip). The widget calls NotifyValueChanged() whenever what it shows changes.
class AccessibleValue {
public:
    // Installs the interfaces' factory before the widget's own constructor asks for one.
    AccessibleValue();
    virtual ~AccessibleValue() = default;
    virtual QString accessibleValue() const = 0;
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Graphic; }
};

void NotifyValueChanged(QWidget* widget);
