#pragma once

#include "common/ui/dialogs.h"

#include <QGuiApplication>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

// Dialogs for tests: each call takes the next scripted answer (cancel when none is
// queued) and is recorded, so a test never blocks on a modal window.
class ScriptedDialogs : public Dialogs {
public:
    enum class Box { Information, Warning, Error, Question };
    struct Message {
        Box box;
        QString text;
        bool underBusyCursor = false; // a box must never show under a busy cursor
    };

    QQueue<QString> fileNames;   // answers of openFileName and saveFileName
    QQueue<QString> directories; // answers of existingDirectory
    QQueue<std::optional<QFont>> fonts;
    QQueue<std::optional<QString>> texts;
    QQueue<bool> answers; // of question; No when none is queued

    QList<FileDialogRequest> fileRequests;
    QStringList directoryTitles;
    QList<Message> messages;
    // Each progress window's title and label, and every update it was given.
    struct Progress {
        QString title;
        QString label;
        QList<std::pair<uint64_t, uint64_t>> updates;
    };
    QList<Progress> progresses;
    // The update at which the user presses Cancel (counted from 1), if ever.
    std::optional<int> cancelAtUpdate;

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
    void information(const QString& text) override { record(Box::Information, text); }
    void warning(const QString& text) override { record(Box::Warning, text); }
    void error(const QString& text) override { record(Box::Error, text); }
    bool question(const QString& text) override {
        record(Box::Question, text);
        return !answers.isEmpty() && answers.dequeue();
    }
    std::unique_ptr<ProgressView> progress(const QString& title, const QString& label) override {
        progresses.append({title, label, {}});
        return std::make_unique<ScriptedProgress>(*this, progresses.size() - 1);
    }

    QStringList errors() const { return textsOf(Box::Error); }
    QStringList informations() const { return textsOf(Box::Information); }
    QStringList questions() const { return textsOf(Box::Question); }

    // Messages shown while a busy cursor was up.
    int messagesUnderBusyCursor() const {
        return int(std::count_if(messages.begin(), messages.end(),
                                 [](const Message& m) { return m.underBusyCursor; }));
    }

private:
    void record(Box box, const QString& text) {
        messages.append({box, text, QGuiApplication::overrideCursor() != nullptr});
    }
    class ScriptedProgress : public ProgressView {
    public:
        ScriptedProgress(ScriptedDialogs& dialogs, qsizetype index)
            : dialogs_(dialogs), index_(index) {}
        bool update(uint64_t done, uint64_t total) override {
            auto& updates = dialogs_.progresses[index_].updates;
            updates.append({done, total});
            return !dialogs_.cancelAtUpdate || updates.size() < *dialogs_.cancelAtUpdate;
        }

    private:
        ScriptedDialogs& dialogs_;
        qsizetype index_;
    };

    // Records the request before answering, so a cancelled dialog is seen too.
    QString nextFile(const FileDialogRequest& request) {
        fileRequests << request;
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }
    // Keeps the order in which the messages of that kind were shown.
    QStringList textsOf(Box box) const {
        QStringList result;
        for (const Message& m : messages) {
            if (m.box == box)
                result << m.text;
        }
        return result;
    }
};
