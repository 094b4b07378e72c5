#pragma once

#include <QString>
#include <QStringList>

// A small INI store that keeps the file as the user wrote it: its own order, unknown
// keys, comments and line ends. Every read looks at the file's current content and
// every write goes to the file at once (the first write creates it). Section and key
// names match without regard to case.
class SettingsFile {
public:
    explicit SettingsFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    int32_t readInteger(const QString& section, const QString& key, int32_t fallback) const;
    bool readBool(const QString& section, const QString& key, bool fallback) const;

    // Each throws "Unable to write to <path>" when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int32_t value);
    void writeBool(const QString& section, const QString& key, bool value);

    static constexpr int kMaxTextLength = 2047;

private:
    // The file as lines, with what is needed to write it back the way it was.
    struct Content {
        QStringList lines;
        bool crlf = true;
        bool utf8 = true; // else Latin-1, so bytes of other encodings survive a write
    };
    Content load() const;

    QString path_;
};

// "tarviktools.ini" beside the program when it exists there or that folder is
// writable; otherwise in the user's configuration folder (a system-wide install).
QString ChooseSettingsPath(const QString& programFolder);
