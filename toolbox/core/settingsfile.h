#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// A small INI store that keeps the file as the user wrote it: every line it does not
// write goes back byte for byte, with its own line end, encoding (each line is UTF-8
// when it reads as UTF-8, else Latin-1) and a byte order mark. The file is read once,
// when the object is made; reads and writes work on that copy, and save() or update()
// writes it back in one replacement. Section and key names match without regard to case.
//
// A file that exists but cannot be read, or is not a regular file, is never read nor
// replaced: reads give their fallbacks and saving throws the reason.
class SettingsFile {
public:
    explicit SettingsFile(QString path);

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    int32_t readInteger(const QString& section, const QString& key, int32_t fallback) const;
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    bool contains(const QString& section, const QString& key) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int32_t value);
    void writeBool(const QString& section, const QString& key, bool value);
    void remove(const QString& section, const QString& key);

    // Writes the whole file at once, synced to the disk. Throws "Unable to write to
    // <path>" when it cannot be written, and a text saying why it is left as it is when
    // it could not be read.
    void save();

    // For another instance sharing the file: under a lock beside it, reads the file as
    // it is now, lets `change` write into it and saves it. Throws as save() does, also
    // when the file could not be read when this object was made.
    void update(const std::function<void(SettingsFile&)>& change);

    static constexpr int kMaxTextLength = 2047;

private:
    struct Section {
        QByteArray header;             // "[name]" with its end; none before the first section
        std::vector<QByteArray> lines; // up to its last key; a removed key's line is null
        std::vector<QByteArray> tail;  // the comments and blank lines after its last key
        QHash<QString, size_t> keys;   // folded name -> line, the first key of that name
    };
    void load();
    const QByteArray* keyLine(const QString& section, const QString& key) const;

    QString path_;
    QByteArray bom_;
    std::vector<Section> sections_;
    QHash<QString, size_t> sectionIndex_; // folded name -> the first section of that name
    char end_ = '\n';                     // what the file's lines end with
    QByteArray eol_ = "\r\n";             // for new lines: the file's first line end
    bool eightBit_ = false;          // some line is not UTF-8: new lines stay 8-bit if they can
    std::optional<QString> refusal_; // why the file is left alone
    std::optional<QString> refusedAtStart_;
};

// "tarviktools.ini" beside the program when it exists there or that folder is
// writable; otherwise in the user's configuration folder (a system-wide install).
QString ChooseSettingsPath(const QString& programFolder);
