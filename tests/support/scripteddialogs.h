#pragma once

#include "common/ui/dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Dialogs for tests: each call takes the next scripted answer (cancel when none is
// queued) and is recorded, so a test never blocks on a modal window.
class ScriptedDialogs : public Dialogs {
public:
    enum class Box { Information, Warning, Error, Question };
    struct Message {
        Box box;
        QString text;
    };

    QQueue<QString> fileNames;   // answers of openFileName and saveFileName
    QQueue<QString> directories; // answers of existingDirectory
    QQueue<std::optional<QFont>> fonts;
    QQueue<std::optional<QString>> texts;
    QQueue<bool> answers; // of question; No when none is queued

    QList<FileDialogRequest> fileRequests;
    QStringList directoryTitles;
    QList<Message> messages;

    QString openFileName(const FileDialogRequest& request) override { return nextFile(request); }
    QString saveFileName(const FileDialogRequest& request) override { return nextFile(request); }
    QString existingDirectory(const QString& title) override {
        directoryTitles << title;
        return directories.isEmpty() ? QString() : directories.dequeue();
    }
    std::optional<QFont> font(const QFont&) override {
        return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
    }
    std::optional<QString> text(const QString&, const QString&, const QString&) override {
        return texts.isEmpty() ? std::nullopt : texts.dequeue();
    }
    void information(const QString& text) override { messages.append({Box::Information, text}); }
    void warning(const QString& text) override { messages.append({Box::Warning, text}); }
    void error(const QString& text) override { messages.append({Box::Error, text}); }
    bool question(const QString& text) override {
        messages.append({Box::Question, text});
        return !answers.isEmpty() && answers.dequeue();
    }

    QStringList errors() const { return textsOf(Box::Error); }
    QStringList informations() const { return textsOf(Box::Information); }
    QStringList questions() const { return textsOf(Box::Question); }

private:
    QString nextFile(const FileDialogRequest& request) {
        fileRequests << request;
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }
    QStringList textsOf(Box box) const {
        QStringList result;
        for (const Message& m : messages) {
            if (m.box == box)
                result << m.text;
        }
        return result;
    }
};
