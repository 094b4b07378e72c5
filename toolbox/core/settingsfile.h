#pragma once

#include <QList>
#include <QString>
#include <optional>

// A small INI store that keeps the file as the user wrote it: every line it does not
// write goes back byte for byte, with its own line end, encoding (each line is UTF-8
// when it reads as UTF-8, else Latin-1) and a byte order mark. Every read looks at the
// file's current content and every write goes to the file at once (the first write
// creates it). Section and key names match without regard to case.
//
// A file that exists but cannot be read, or is not a regular file, is never read nor
// replaced: reads give their fallbacks and writes throw the reason.
class SettingsFile {
public:
    explicit SettingsFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    int32_t readInteger(const QString& section, const QString& key, int32_t fallback) const;
    bool readBool(const QString& section, const QString& key, bool fallback) const;

    // Each throws "Unable to write to <path>" when the file cannot be written, and a
    // text saying why it is left as it is when it cannot be read.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int32_t value);
    void writeBool(const QString& section, const QString& key, bool value);

    static constexpr int kMaxTextLength = 2047;

private:
    // The file as it was read: lines with their own ends.
    struct Content {
        QByteArray bom;
        QList<QByteArray> lines;        // each with its line end, if it has one
        QByteArray eol = "\r\n";        // for new lines: the file's first line end
        bool eightBit = false;          // some line is not UTF-8: new lines stay 8-bit if they can
        std::optional<QString> refusal; // why the file is left alone
    };
    Content load() const;

    QString path_;
};

// "tarviktools.ini" beside the program when it exists there or that folder is
// writable; otherwise in the user's configuration folder (a system-wide install).
QString ChooseSettingsPath(const QString& programFolder);
