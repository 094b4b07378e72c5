#include "qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QString runFileDialog(QWidget* parent, const FileDialogRequest& request,
                      QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.presetName.isEmpty())
        dialog.selectFile(request.presetName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Message boxes carry the title of the window that asks.
QString boxTitle(QWidget* parent) {
    return parent ? parent->window()->windowTitle() : QApplication::applicationDisplayName();
}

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
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

std::optional<QString> QtDialogs::text(const QString& title, const QString& label,
                                       const QString& initial) {
    bool ok = false;
    const QString value =
        QInputDialog::getText(parent_, title, label, QLineEdit::Normal, initial, &ok);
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
