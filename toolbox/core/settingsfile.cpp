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
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString folded(const QString& name) {
    return name.trimmed().toCaseFolded();
}

// Only one instance at a time re-reads and replaces the file. flock on a file beside it:
// the kernel lets go of it when its holder dies, even of kill -9, so there is no stale
// lock to judge by a process number. The holder removes the lock file; whoever waited
// on a removed one locks the new one instead.
class FileLock {
public:
    explicit FileLock(const QString& settingsPath)
        : path_(QFile::encodeName(settingsPath + QStringLiteral(".lock"))) {
        // Another instance saves within a moment; one that does not (stopped, hung)
        // does not keep this one from saving for long.
        for (int attempt = 0; attempt < 500; ++attempt) {
            fd_ = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd_ < 0)
                return; // a folder we may not write to: the file is written in place
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                struct stat held, named;
                if (::fstat(fd_, &held) == 0 && ::stat(path_.constData(), &named) == 0 &&
                    held.st_ino == named.st_ino && held.st_dev == named.st_dev)
                    return;
            } else if (errno != EWOULDBLOCK && errno != EINTR) {
                return; // locks not kept here: go on without
            }
            ::close(fd_);
            fd_ = -1;
            ::usleep(20000);
        }
    }
    ~FileLock() {
        if (fd_ >= 0) {
            ::unlink(path_.constData());
            ::close(fd_);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    QByteArray path_;
    int fd_ = -1;
};

} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
    load();
    refusedAtStart_ = refusal_;
}

void SettingsFile::load() {
    bom_.clear();
    sections_.assign(1, Section()); // the lines before the first section
    sectionIndex_.clear();
    end_ = '\n';
    eol_ = "\r\n";
    eightBit_ = false;
    refusal_.reset();
    const std::filesystem::path file = QFile::encodeName(path_).toStdString();
    std::error_code unknown;
    if (!std::filesystem::exists(std::filesystem::status(file, unknown)))
        return; // saving creates it
    QByteArray data;
    try {
        data = QByteArray::fromStdString(ReadRegularFile(file));
    } catch (const std::exception& e) {
        refusal_ = QStringLiteral("The settings file was not read and is left as it is; "
                                  "this run's settings are not saved. %1")
                       .arg(ErrorText(e));
        return;
    }
    if (data.startsWith(kBom)) {
        bom_ = kBom;
        data.remove(0, bom_.size());
    }
    // A file without line feeds may still break its lines with carriage returns alone.
    end_ = data.contains('\n') ? '\n' : '\r';
    bool counted = false; // keys count only in the first section of a name
    for (qsizetype from = 0; from < data.size();) {
        const qsizetype next = data.indexOf(end_, from);
        const qsizetype to = next < 0 ? data.size() : next + 1;
        QByteArray line = data.mid(from, to - from);
        const QByteArrayView raw = body(line);
        if (from == 0 && next >= 0)
            eol_ = line.sliced(raw.size());
        from = to;
        const bool utf8 = isUtf8(raw);
        eightBit_ = eightBit_ || !utf8;
        const QByteArrayView trimmed = raw.trimmed();
        if (trimmed.startsWith('[')) {
            if (const auto name = sectionName(decodeLine(raw))) {
                counted = !sectionIndex_.contains(folded(*name));
                if (counted)
                    sectionIndex_.insert(folded(*name), sections_.size());
                sections_.emplace_back().header = std::move(line);
                continue;
            }
        }
        Section& current = sections_.back();
        const qsizetype eq = raw.indexOf('=');
        if (current.header.isEmpty() || trimmed.isEmpty() || trimmed.startsWith(';') ||
            trimmed.startsWith('[') || eq < 0) {
            current.tail.push_back(std::move(line));
            continue;
        }
        // The comments and blank lines before this key are inside the section.
        std::move(current.tail.begin(), current.tail.end(), std::back_inserter(current.lines));
        current.tail.clear();
        if (counted) {
            const QByteArrayView name = raw.first(eq);
            const QString key = folded(utf8 ? QString::fromUtf8(name) : QString::fromLatin1(name));
            if (!current.keys.contains(key)) // only the first key of a name counts
                current.keys.insert(key, current.lines.size());
        }
        current.lines.push_back(std::move(line));
    }
}

const QByteArray* SettingsFile::keyLine(const QString& section, const QString& key) const {
    const auto s = sectionIndex_.constFind(folded(section));
    if (s == sectionIndex_.cend())
        return nullptr;
    const Section& found = sections_[*s];
    const auto k = found.keys.constFind(folded(key));
    return k == found.keys.cend() ? nullptr : &found.lines[*k];
}

bool SettingsFile::contains(const QString& section, const QString& key) const {
    return keyLine(section, key) != nullptr;
}

QString SettingsFile::readString(const QString& section, const QString& key,
                                 const QString& fallback) const {
    const QByteArray* stored = keyLine(section, key);
    if (!stored)
        return fallback;
    const QString line = decodeLine(body(*stored));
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
    const QString stored = encodeValue(value);
    auto s = sectionIndex_.constFind(folded(section));
    if (s == sectionIndex_.cend()) {
        s = sectionIndex_.insert(folded(section), sections_.size());
        sections_.emplace_back().header = encodeLine(u'[' + section + u']', eightBit_) + eol_;
    }
    Section& at = sections_[*s];
    if (const auto k = at.keys.constFind(folded(key)); k != at.keys.cend()) {
        // The key keeps its own spelling, and the line its encoding and end.
        QByteArray& line = at.lines[*k];
        const QByteArrayView old = body(line);
        const bool eightBit = isAscii(old) ? eightBit_ : !isUtf8(old);
        line = old.first(old.indexOf('=')).trimmed().toByteArray() + '=' +
               encodeLine(stored, eightBit) + line.sliced(old.size());
        return;
    }
    at.keys.insert(folded(key), at.lines.size());
    at.lines.push_back(encodeLine(key + u'=' + stored, eightBit_) + eol_);
}

void SettingsFile::writeInteger(const QString& section, const QString& key, int32_t value) {
    writeString(section, key, QString::number(value));
}

void SettingsFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsFile::remove(const QString& section, const QString& key) {
    const auto s = sectionIndex_.constFind(folded(section));
    if (s == sectionIndex_.cend())
        return;
    Section& at = sections_[*s];
    if (const auto k = at.keys.constFind(folded(key)); k != at.keys.cend()) {
        at.lines[*k] = QByteArray(); // left out when saved; the other lines keep their places
        at.keys.erase(k);
    }
}

void SettingsFile::save() {
    if (refusal_)
        ThrowError(*refusal_);
    QByteArray text = bom_;
    bool open = false; // the line written last has no end
    const auto add = [&](const QByteArray& line) {
        if (line.isNull())
            return;
        // The file's last line may lack its end: it gets one before anything follows
        // it, completing a carriage return left alone.
        if (open)
            text += text.endsWith('\r') && end_ == '\n' ? QByteArray("\n") : eol_;
        text += line;
        open = !line.endsWith(end_);
    };
    for (const Section& section : sections_) {
        add(section.header);
        std::for_each(section.lines.begin(), section.lines.end(), add);
        std::for_each(section.tail.begin(), section.tail.end(), add);
    }
    try {
        WriteWholeFile(path_, text, Durability::Synced);
    } catch (const std::exception&) {
        ThrowError(QStringLiteral("Unable to write to %1")
                       .arg(QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath())));
    }
}

void SettingsFile::update(const std::function<void(SettingsFile&)>& change) {
    // What this run could not read it does not write over, even if it can be read now.
    if (refusedAtStart_)
        ThrowError(*refusedAtStart_);
    const FileLock lock(path_);
    load();
    change(*this);
    save();
}

QString ChooseSettingsPath(const QString& programFolder) {
    return ChooseProgramFilePath(programFolder, QLatin1String(kFileName));
}
