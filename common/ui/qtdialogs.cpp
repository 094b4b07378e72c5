#include "qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>

namespace {

QString runFileDialog(QWidget* parent, const FileDialogRequest& request,
                      QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // With the suffix "hex", a typed name "data" comes back as "data.hex"; a name that already has
    // a suffix keeps it.
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.presetName.isEmpty())
        dialog.selectFile(request.presetName);
    // constFirst() needs a non-empty list, so an empty selection counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Message boxes carry the title of the window that asks.
QString boxTitle(QWidget* parent) {
    // The parent may be a widget deep inside a window; window() climbs to the top-level one that
    // has the title.
    return parent ? parent->window()->windowTitle() : QApplication::applicationDisplayName();
}

// A QProgressDialog that appears once the run looks like taking more than half a second,
// modal to its window so that nothing there is clicked while the run goes on.
class DialogProgress : public ProgressView {
public:
    DialogProgress(QWidget* parent, const QString& title, const QString& label)
        : dialog_(label, QStringLiteral("Cancel"), 0, kSteps, parent) {
        dialog_.setObjectName(QStringLiteral("progressDialog"));
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        dialog_.setAutoReset(false); // a Cancel at the very end still counts
        dialog_.setValue(0);         // starts its clock
        sinceEvents_.start();
    }
    bool update(uint64_t done, uint64_t total) override {
        if (sinceEvents_.elapsed() >= kEventsEvery) {
            sinceEvents_.restart();
            dialog_.setValue(total == 0 ? kSteps : int(std::min(done, total) * kSteps / total));
            // Once shown, setValue handles pending events itself. Until then the window's
            // own input waits, so no handler of it runs inside this one.
            if (!dialog_.isVisible())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return !dialog_.wasCanceled();
    }

private:
    static constexpr int kSteps = 1000;
    static constexpr int kEventsEvery = 15; // ms
    QProgressDialog dialog_;
    QElapsedTimer sinceEvents_;
};

} // namespace

QString QtDialogs::openFileName(const FileDialogRequest& request) {
    return runFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

QString QtDialogs::saveFileName(const FileDialogRequest& request) {
    return runFileDialog(parent_, request, QFileDialog::AcceptSave);
}

QString QtDialogs::existingDirectory(const QString& title) {
    return QFileDialog::getExistingDirectory(parent_, title);
}

std::optional<QFont> QtDialogs::font(const QFont& initial) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent_);
    // On cancel getFont() returns the initial font, so only the flag tells the two cases apart.
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

std::optional<QString> QtDialogs::text(const QString& title, const QString& label,
                                       const QString& initial) {
    bool ok = false;
    const QString value =
        QInputDialog::getText(parent_, title, label, QLineEdit::Normal, initial, &ok);
    // The flag separates an accepted empty text from a cancelled dialog, for which getText()
    // returns an empty string as well.
    return ok ? std::optional<QString>(value) : std::nullopt;
}

void QtDialogs::information(const QString& text) {
    QMessageBox::information(parent_, boxTitle(parent_), text);
}

void QtDialogs::warning(const QString& text) {
    QMessageBox::warning(parent_, boxTitle(parent_), text);
}

bool QtDialogs::question(const QString& text) {
    return QMessageBox::question(parent_, boxTitle(parent_), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::error(const QString& text) {
    QMessageBox::critical(parent_, boxTitle(parent_), text);
}

std::unique_ptr<ProgressView> QtDialogs::progress(const QString& title, const QString& label) {
    return std::make_unique<DialogProgress>(parent_, title, label);
}
