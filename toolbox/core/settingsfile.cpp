#include "settingsfile.h"

#include "common/base/bytefiles.h"
#include "common/error.h"
#include "common/qtnumbertext.h"
#include "common/wholefile.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <filesystem>

namespace {

constexpr auto kFileName = "tarviktools.ini";
constexpr char kBom[] = "\xEF\xBB\xBF";

// A line without its end.
QByteArrayView body(const QByteArray& line) {
    QByteArrayView view(line);
    if (view.endsWith('\n'))
        view.chop(1);
    if (view.endsWith('\r'))
        view.chop(1);
    return view;
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// Each line is read in its own encoding: UTF-8 when it is valid UTF-8, else Latin-1.
bool isUtf8(QByteArrayView bytes) {
    if (isAscii(bytes))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = utf8(bytes);
    return !utf8.hasError();
}

QString decodeLine(QByteArrayView bytes) {
    return isUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QByteArray encodeLine(const QString& text, bool eightBit) {
    const bool latin1 = eightBit && std::all_of(text.begin(), text.end(),
                                                [](QChar c) { return c.unicode() <= 0xFF; });
    return latin1 ? text.toLatin1() : text.toUtf8();
}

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

Location locate(const QList<QByteArray>& lines, const QString& section, const QString& key) {
    Location at;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Outside the section only a header matters: the other lines (thousands, in a
        // user's own sections) are not decoded.
        const QByteArrayView raw = body(lines[i]).trimmed();
        if (!inSection && (raw.isEmpty() || (raw[0] != '[' && uchar(raw[0]) < 0x80)))
            continue;
        const QString line = decodeLine(body(lines[i]));
        if (const auto s = sectionName(line)) {
            if (inSection)
                break; // only the first section of that name counts
            inSection = sameName(*s, section);
            if (inSection)
                at.sectionLine = at.lastEntry = i;
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = keyName(line)) {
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
    const std::filesystem::path file = QFile::encodeName(path_).toStdString();
    std::error_code unknown;
    if (!std::filesystem::exists(std::filesystem::status(file, unknown)))
        return content; // the first write creates it
    QByteArray data;
    try {
        data = QByteArray::fromStdString(ReadRegularFile(file));
    } catch (const std::exception& e) {
        content.refusal = QStringLiteral("The settings file was not read and is left as it is; "
                                         "this run's settings are not saved. %1")
                              .arg(ErrorText(e));
        return content;
    }
    if (data.startsWith(kBom)) {
        content.bom = kBom;
        data.remove(0, content.bom.size());
    }
    // A file without line feeds may still break its lines with carriage returns alone.
    const char end = data.contains('\n') ? '\n' : '\r';
    for (qsizetype from = 0; from < data.size();) {
        const qsizetype next = data.indexOf(end, from);
        const qsizetype to = next < 0 ? data.size() : next + 1;
        content.lines << data.mid(from, to - from);
        from = to;
    }
    content.eightBit = std::any_of(content.lines.begin(), content.lines.end(),
                                   [](const QByteArray& line) { return !isUtf8(body(line)); });
    if (!content.lines.isEmpty() && content.lines.first().endsWith(end))
        content.eol = content.lines.first().sliced(body(content.lines.first()).size());
    return content;
}

QString SettingsFile::readString(const QString& section, const QString& key,
                                 const QString& fallback) const {
    const QList<QByteArray> lines = load().lines;
    const Location at = locate(lines, section, key);
    if (at.keyLine < 0)
        return fallback;
    const QString line = decodeLine(body(lines[at.keyLine]));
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
    if (content.refusal)
        ThrowError(*content.refusal);
    QList<QByteArray>& lines = content.lines;
    const QString stored = encodeValue(value);
    const Location at = locate(lines, section, key);
    if (at.keyLine >= 0) {
        // The key keeps its own spelling, and the line its encoding and end.
        QByteArray& line = lines[at.keyLine];
        const QByteArrayView old = body(line);
        const bool eightBit = isAscii(old) ? content.eightBit : !isUtf8(old);
        line = old.first(old.indexOf('=')).trimmed().toByteArray() + '=' +
               encodeLine(stored, eightBit) + line.sliced(old.size());
    } else {
        QStringList added;
        if (at.sectionLine < 0)
            added << u'[' + section + u']';
        added << key + u'=' + stored;
        qsizetype to = at.sectionLine >= 0 ? at.lastEntry + 1 : lines.size();
        if (to > 0 && body(lines[to - 1]).size() == lines[to - 1].size())
            lines[to - 1] += content.eol; // the last line had no end
        for (const QString& line : added)
            lines.insert(to++, encodeLine(line, content.eightBit) + content.eol);
    }

    const QByteArray text = content.bom + lines.join();
    try {
        WriteWholeFile(path_, text);
    } catch (const std::exception&) {
        ThrowError(QStringLiteral("Unable to write to %1")
                       .arg(QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath())));
    }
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
