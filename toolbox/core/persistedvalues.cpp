#include "persistedvalues.h"

#include <QStringList>

PersistedValues::Held PersistedValues::heldValue(const QString& section, const QString& key) {
    return [=](const SettingsFile& f) -> std::optional<QString> {
        if (!f.contains(section, key))
            return std::nullopt;
        return f.readString(section, key, {});
    };
}

void PersistedValues::addText(const QString& section, const QString& key, const QString& fallback,
                              std::function<QString()> get, std::function<void(const QString&)> set,
                              Phase phase) {
    rows_.push_back({section,
                     key,
                     phase,
                     [=](const SettingsFile& f) { set(f.readString(section, key, fallback)); },
                     [=](SettingsFile& f) { f.writeString(section, key, get()); },
                     get,
                     heldValue(section, key),
                     {},
                     {}});
}

void PersistedValues::addInteger(const QString& section, const QString& key, int32_t fallback,
                                 std::function<int32_t()> get, std::function<void(int32_t)> set,
                                 Phase phase) {
    rows_.push_back({section,
                     key,
                     phase,
                     [=](const SettingsFile& f) { set(f.readInteger(section, key, fallback)); },
                     [=](SettingsFile& f) { f.writeInteger(section, key, get()); },
                     [=] { return QString::number(get()); },
                     heldValue(section, key),
                     {},
                     {}});
}

void PersistedValues::addBoolean(const QString& section, const QString& key, bool fallback,
                                 std::function<bool()> get, std::function<void(bool)> set,
                                 Phase phase) {
    rows_.push_back({section,
                     key,
                     phase,
                     [=](const SettingsFile& f) { set(f.readBool(section, key, fallback)); },
                     [=](SettingsFile& f) { f.writeBool(section, key, get()); },
                     [=] { return QString(get() ? u'1' : u'0'); },
                     heldValue(section, key),
                     {},
                     {}});
}

void PersistedValues::addLines(const QString& section, const QString& key,
                               std::function<QString()> get,
                               std::function<void(const QString&)> set, Phase phase) {
    const auto lineKey = [key](int i) { return key + QString::number(i); };
    // A count typed by hand reads only as far as there are lines.
    const auto text = [=](const SettingsFile& f) {
        QStringList lines;
        const int count = f.readInteger(section, key, 0);
        for (int i = 1; i <= count && f.contains(section, lineKey(i)); ++i)
            lines << f.readString(section, lineKey(i), {});
        return lines.join(u'\n');
    };
    rows_.push_back({section,
                     key,
                     phase,
                     [=](const SettingsFile& f) { set(text(f)); },
                     [=](SettingsFile& f) {
                         const QString all = get();
                         const QStringList lines = all.isEmpty() ? QStringList() : all.split(u'\n');
                         f.writeInteger(section, key, int32_t(lines.size()));
                         for (int i = 1; i <= lines.size(); ++i)
                             f.writeString(section, lineKey(i), lines[i - 1]);
                         // The lines of a longer text stored before go.
                         for (int i = int(lines.size()) + 1; f.contains(section, lineKey(i)); ++i)
                             f.remove(section, lineKey(i));
                     },
                     get,
                     [=](const SettingsFile& f) -> std::optional<QString> {
                         if (!f.contains(section, key))
                             return std::nullopt;
                         return f.readString(section, key, {}) + u'\n' + text(f);
                     },
                     {},
                     {}});
}

void PersistedValues::read(const SettingsFile& file, Phase phase) {
    for (Row& row : rows_) {
        if (row.phase == phase) {
            row.heldAtStart = row.held(file);
            row.read(file);
        }
    }
    // After the whole phase: a radio button's state settles only once its group is read.
    for (Row& row : rows_) {
        if (row.phase == phase)
            row.restored = row.shown();
    }
}

void PersistedValues::write(SettingsFile& file) const {
    for (const Row& row : rows_) {
        const bool changedHere = !row.restored || row.shown() != *row.restored;
        const std::optional<QString> held = row.held(file);
        if (changedHere || !held || held == row.heldAtStart)
            row.write(file);
    }
}
