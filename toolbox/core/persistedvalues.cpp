#include "persistedvalues.h"

#include "common/qtnumbertext.h"

#include <QStringList>

namespace {

PersistedValues::Held heldValue(const QString& section, const QString& key) {
    return [=](const SettingsFile& f) -> std::optional<QString> {
        if (!f.contains(section, key))
            return std::nullopt;
        return f.readString(section, key, {});
    };
}

int32_t integerOf(const std::optional<QString>& held, int32_t fallback) {
    return StrToIntDef(held.value_or(QString()), fallback);
}

} // namespace

void PersistedValues::addRow(Phase phase, Held held,
                             std::function<void(const std::optional<QString>&)> apply,
                             std::function<void(SettingsFile&)> write,
                             std::function<QString()> shown) {
    rows_.push_back({phase,
                     group_,
                     std::move(held),
                     std::move(apply),
                     std::move(write),
                     std::move(shown),
                     {},
                     {}});
}

void PersistedValues::addText(const QString& section, const QString& key, const QString& fallback,
                              std::function<QString()> get, std::function<void(const QString&)> set,
                              Phase phase) {
    addRow(
        phase, heldValue(section, key),
        [=](const std::optional<QString>& held) { set(held.value_or(fallback)); },
        [=](SettingsFile& f) { f.writeString(section, key, get()); }, get);
}

void PersistedValues::addInteger(const QString& section, const QString& key, int32_t fallback,
                                 std::function<int32_t()> get, std::function<void(int32_t)> set,
                                 Phase phase) {
    addRow(
        phase, heldValue(section, key),
        [=](const std::optional<QString>& held) { set(integerOf(held, fallback)); },
        [=](SettingsFile& f) { f.writeInteger(section, key, get()); },
        [=] { return QString::number(get()); });
}

// Any value other than 0 is true; what is not a number gives the default.
void PersistedValues::addBoolean(const QString& section, const QString& key, bool fallback,
                                 std::function<bool()> get, std::function<void(bool)> set,
                                 Phase phase) {
    addRow(
        phase, heldValue(section, key),
        [=](const std::optional<QString>& held) { set(integerOf(held, fallback ? 1 : 0) != 0); },
        [=](SettingsFile& f) { f.writeBool(section, key, get()); },
        [=] { return QString(get() ? u'1' : u'0'); });
}

void PersistedValues::addLines(const QString& section, const QString& key,
                               std::function<QString()> get,
                               std::function<void(const QString&)> set, Phase phase) {
    const auto lineKey = [key](int i) { return key + QString::number(i); };
    addRow(
        phase,
        [=](const SettingsFile& f) -> std::optional<QString> {
            if (!f.contains(section, key))
                return std::nullopt;
            // A count typed by hand reads only as far as there are lines.
            QStringList lines;
            const int count = f.readInteger(section, key, 0);
            for (int i = 1; i <= count && f.contains(section, lineKey(i)); ++i)
                lines << f.readString(section, lineKey(i), {});
            return lines.join(u'\n');
        },
        [=](const std::optional<QString>& held) { set(held.value_or(QString())); },
        [=](SettingsFile& f) {
            const QString text = get();
            const QStringList lines = text.isEmpty() ? QStringList() : text.split(u'\n');
            f.writeInteger(section, key, int32_t(lines.size()));
            for (int i = 1; i <= lines.size(); ++i)
                f.writeString(section, lineKey(i), lines[i - 1]);
            // The lines of a longer text stored before go.
            for (int i = int(lines.size()) + 1; f.contains(section, lineKey(i)); ++i)
                f.remove(section, lineKey(i));
        },
        get);
}

void PersistedValues::read(const SettingsFile& file, Phase phase, std::optional<int> group) {
    const auto wanted = [&](const Row& row) {
        return row.phase == phase && (!group || row.group == *group);
    };
    for (Row& row : rows_) {
        if (wanted(row)) {
            row.heldAtStart = row.held(file);
            row.apply(row.heldAtStart);
        }
    }
    // After the whole phase: a radio button's state settles only once its group is read.
    for (Row& row : rows_) {
        if (wanted(row))
            row.restored = row.shown();
    }
}

void PersistedValues::write(SettingsFile& file) const {
    for (const Row& row : rows_) {
        const bool changedHere = !row.restored || row.shown() != *row.restored;
        if (!changedHere) {
            const std::optional<QString> now = row.held(file);
            if (now && now != row.heldAtStart)
                continue; // another instance's value
        }
        row.write(file);
    }
}
