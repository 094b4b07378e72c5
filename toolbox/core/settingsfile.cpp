#include "settingsfile.h"

#include "common/error.h"
#include "common/numbertext.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

namespace {

constexpr auto kFileName = "tarviktools.ini";

std::optional<QString> sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// Key name of a "key=value" line, or nothing for other lines (comments, blanks).
std::optional<QString> keyName(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Location {
    qsizetype sectionLine = -1; // line of the "[section]" header
    qsizetype keyLine = -1;     // line of the key inside it
    qsizetype lastEntry = -1;   // last key line of the section
};

Location locate(const QStringList& lines, const QString& section, const QString& key) {
    Location at;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto s = sectionName(lines[i])) {
            if (inSection)
                break; // only the first section of that name counts
            inSection = sameName(*s, section);
            if (inSection)
                at.sectionLine = at.lastEntry = i;
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = keyName(lines[i])) {
            at.lastEntry = i;
            if (at.keyLine < 0 && sameName(*k, key))
                at.keyLine = i;
        }
    }
    return at;
}

} // namespace

SettingsFile::Content SettingsFile::load() const {
    Content content;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    const QByteArray data = file.readAll();
    content.crlf = data.indexOf('\n') < 0 || data.contains("\r\n");
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    content.utf8 = !utf8.hasError();
    if (!content.utf8)
        text = QString::fromLatin1(data);
    content.lines = text.split(u'\n');
    if (content.lines.last().isEmpty())
        content.lines.removeLast(); // the final terminator opens no line
    for (QString& line : content.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return content;
}

QString SettingsFile::readString(const QString& section, const QString& key,
                                 const QString& fallback) const {
    const QStringList lines = load().lines;
    const Location at = locate(lines, section, key);
    if (at.keyLine < 0)
        return fallback;
    const QString& line = lines[at.keyLine];
    return line.mid(line.indexOf(u'=') + 1).trimmed().left(kMaxTextLength);
}

int32_t SettingsFile::readInteger(const QString& section, const QString& key,
                                  int32_t fallback) const {
    const QString text = readString(section, key, QString());
    return StrToIntDef(text, fallback);
}

bool SettingsFile::readBool(const QString& section, const QString& key, bool fallback) const {
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void SettingsFile::writeString(const QString& section, const QString& key, const QString& value) {
    Content content = load();
    QStringList& lines = content.lines;
    const Location at = locate(lines, section, key);
    if (at.keyLine >= 0) {
        const QString& old = lines[at.keyLine];
        lines[at.keyLine] = old.left(old.indexOf(u'=')).trimmed() + u'=' + value;
    } else if (at.sectionLine >= 0) {
        lines.insert(at.lastEntry + 1, key + u'=' + value);
    } else {
        lines << u'[' + section + u']' << key + u'=' + value;
    }

    const QString eol = content.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QString text = lines.join(eol) + eol;
    QSaveFile file(path_);
    // A folder the user may not write to can still hold a settings file they may write.
    file.setDirectWriteFallback(true);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(content.utf8 ? text.toUtf8() : text.toLatin1()) >= 0 &&
                    file.commit();
    if (!ok)
        ThrowError(QStringLiteral("Unable to write to %1")
                       .arg(QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath())));
}

void SettingsFile::writeInteger(const QString& section, const QString& key, int32_t value) {
    writeString(section, key, QString::number(value));
}

void SettingsFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString ChooseSettingsPath(const QString& programFolder) {
    return ChooseProgramFilePath(programFolder, QLatin1String(kFileName));
}
