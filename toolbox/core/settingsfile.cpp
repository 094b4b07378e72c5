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
#include <algorithm>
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

// A value that a line of its own cannot carry as it is (a line break, blanks the reader
// would trim, a control character) is written as @Text(...) with C-style escapes, so
// the file keeps its structure and the value comes back whole. A value that merely
// starts with the marker is wrapped too, so it reads back as typed.
const QString kEscapedPrefix = QStringLiteral("@Text(");

bool needsEscape(const QString& value) {
    if (value.startsWith(kEscapedPrefix) || value != value.trimmed())
        return true;
    return std::any_of(value.begin(), value.end(),
                       [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
}

QString encodeValue(const QString& value) {
    if (!needsEscape(value))
        return value;
    QString out = kEscapedPrefix;
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u')';
}

QString decodeValue(const QString& stored) {
    if (!stored.startsWith(kEscapedPrefix) || !stored.endsWith(u')'))
        return stored;
    const QStringView body = QStringView(stored).mid(kEscapedPrefix.size()).chopped(1);
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != u'\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const QChar next = body[++i];
        if (next == u'n') {
            out += u'\n';
        } else if (next == u'r') {
            out += u'\r';
        } else if (next == u'x' && i + 2 < body.size()) {
            bool ok = false;
            const ushort code = body.mid(i + 1, 2).toUShort(&ok, 16);
            out += ok ? QChar(code) : QChar(u'?');
            i += 2;
        } else {
            out += next; // "\\" and anything unknown: the character itself
        }
    }
    return out;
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
    return decodeValue(line.mid(line.indexOf(u'=') + 1).trimmed()).left(kMaxTextLength);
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
    const QString stored = encodeValue(value);
    const Location at = locate(lines, section, key);
    if (at.keyLine >= 0) {
        const QString& old = lines[at.keyLine];
        lines[at.keyLine] = old.left(old.indexOf(u'=')).trimmed() + u'=' + stored;
    } else if (at.sectionLine >= 0) {
        lines.insert(at.lastEntry + 1, key + u'=' + stored);
    } else {
        lines << u'[' + section + u']' << key + u'=' + stored;
    }

    const QString eol = content.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QString text = lines.join(eol) + eol;
    // An 8-bit file stays 8-bit while everything fits; a character it cannot hold turns
    // the whole file into UTF-8, which reads back every value the same.
    const bool latin1 = !content.utf8 && std::all_of(text.begin(), text.end(),
                                                     [](QChar c) { return c.unicode() <= 0xFF; });
    QSaveFile file(path_);
    // A folder the user may not write to can still hold a settings file they may write.
    file.setDirectWriteFallback(true);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(latin1 ? text.toLatin1() : text.toUtf8()) >= 0 && file.commit();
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
