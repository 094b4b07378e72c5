#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// What a file dialog is asked for. The filter is in Qt's form ("hex (*.hex)").
struct FileDialogRequest {
    QString title;
    QString filter;
    QString defaultSuffix; // without the dot: "hex"
    QString presetName;
    QString directory;
};

// The progress of a long run, shown for as long as this object lives.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    // `done` of `total`; false once the user cancelled.
    virtual bool update(uint64_t done, uint64_t total) = 0;
};

// Every modal thing a window shows goes through this seam, so tests can script the
// answers and never block. Empty text or nullopt means the user cancelled.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
    virtual QString existingDirectory(const QString& title) = 0;
    virtual std::optional<QFont> font(const QFont& initial) = 0;
    virtual std::optional<QString> text(const QString& title, const QString& label,
                                        const QString& initial) = 0;
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    // A yes-or-no question; No is the default, and closing the box answers No.
    virtual bool question(const QString& text) = 0;
    // The application's error box.
    virtual void error(const QString& text) = 0;
    // A progress window with a Cancel button, which appears only once the run has taken
    // more than a moment; it lets the window repaint meanwhile.
    virtual std::unique_ptr<ProgressView> progress(const QString& title, const QString& label) = 0;
};
