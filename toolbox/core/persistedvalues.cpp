/*
 * Ties stored settings to the running program: each add call appends a row of two closures, one
 * passing the file's value to the setter, the other writing what the getter returns. read() runs
 * the first kind for one phase, writeAll() the second for the whole table. The closures copy the
 * section, key, default and callbacks, so the arguments may go away after the call, but whatever
 * the callbacks refer to must outlive the table's use.
 */
#include "persistedvalues.h"

#include <QStringList>
#include <algorithm>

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
    // A nonzero integer in the file reads as true; writing stores 1 or 0.
    rows_.push_back({phase, [=](const SettingsFile& f) { set(f.readBool(section, key, fallback)); },
                     [=](SettingsFile& f) { f.writeBool(section, key, get()); }});
}

void PersistedValues::addLines(const QString& section, const QString& key,
                               std::function<QString()> get,
                               std::function<void(const QString&)> set, Phase phase) {
    const auto lineKey = [key](int i) { return key + QString::number(i); };
    // A count typed by hand never makes start-up or exit read or write without end.
    constexpr int32_t kMaxLines = 10000;
    rows_.push_back({phase,
                     [=](const SettingsFile& f) {
                         QStringList lines;
                         // A missing count reads as 0 and a negative one skips the loop; either
                         // way the setter gets empty text.
                         const int count = std::min(f.readInteger(section, key, 0), kMaxLines);
                         for (int i = 1; i <= count; ++i)
                             lines << f.readString(section, lineKey(i), {});
                         set(lines.join(u'\n'));
                     },
                     [=](SettingsFile& f) {
                         const QString text = get();
                         // Splitting an empty string would give one empty line, and so a count of
                         // 1 instead of 0.
                         const QStringList lines =
                             text.isEmpty() ? QStringList() : text.split(u'\n');
                         // Lines of a longer text stored before are emptied, not left behind.
                         const int before = std::min(f.readInteger(section, key, 0), kMaxLines);
                         // The old count has to be read before this write replaces it.
                         f.writeInteger(section, key, int32_t(lines.size()));
                         // Going from 5 lines to 2 writes KEY1 and KEY2, then value() yields empty
                         // strings for KEY3 to KEY5.
                         for (int i = 1; i <= std::max(int(lines.size()), before); ++i)
                             f.writeString(section, lineKey(i), lines.value(i - 1));
                     }});
}

// A setter runs even when its key is absent from the file, and then receives the default.
void PersistedValues::read(const SettingsFile& file, Phase phase) const {
    for (const Row& row : rows_) {
        if (row.phase == phase)
            row.read(file);
    }
}

// Each write saves the file by itself, so rows written before a failure stay stored.
void PersistedValues::writeAll(SettingsFile& file) const {
    for (const Row& row : rows_)
        row.write(file);
}
