#include "persistedvalues.h"

void PersistedValues::addText(const QString& section, const QString& key, const QString& fallback,
                              std::function<QString()> get, std::function<void(const QString&)> set,
                              Phase phase) {
    rows_.push_back({phase,
                     [=](const SettingsFile& f) { set(f.readString(section, key, fallback)); },
                     [=](SettingsFile& f) { f.writeString(section, key, get()); }});
}

void PersistedValues::addInteger(const QString& section, const QString& key, int32_t fallback,
                                 std::function<int32_t()> get, std::function<void(int32_t)> set,
                                 Phase phase) {
    rows_.push_back({phase,
                     [=](const SettingsFile& f) { set(f.readInteger(section, key, fallback)); },
                     [=](SettingsFile& f) { f.writeInteger(section, key, get()); }});
}

void PersistedValues::addBoolean(const QString& section, const QString& key, bool fallback,
                                 std::function<bool()> get, std::function<void(bool)> set,
                                 Phase phase) {
    rows_.push_back({phase, [=](const SettingsFile& f) { set(f.readBool(section, key, fallback)); },
                     [=](SettingsFile& f) { f.writeBool(section, key, get()); }});
}

void PersistedValues::read(const SettingsFile& file, Phase phase) const {
    for (const Row& row : rows_) {
        if (row.phase == phase)
            row.read(file);
    }
}

void PersistedValues::writeAll(SettingsFile& file) const {
    for (const Row& row : rows_)
        row.write(file);
}
