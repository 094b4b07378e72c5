#pragma once

#include "dialogs.h"

#include <QPointer>
#include <QWidget>

// The real dialogs, parented to the window that asks.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    // Takes effect from the next dialog on; null is allowed.
    void setParent(QWidget* parent) { parent_ = parent; }

    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    QString existingDirectory(const QString& title) override;
    std::optional<QFont> font(const QFont& initial) override;
    std::optional<QString> text(const QString& title, const QString& label,
                                const QString& initial) override;
    void information(const QString& text) override;
    void warning(const QString& text) override;
    bool question(const QString& text) override;
    void error(const QString& text) override;
    std::unique_ptr<ProgressView> progress(const QString& title, const QString& label) override;

private:
    // Not owned. QPointer becomes null when the widget is destroyed, so later dialogs open without
    // a parent instead of using a dangling one.
    QPointer<QWidget> parent_;
};
