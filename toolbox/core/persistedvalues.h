#pragma once

#include "settingsfile.h"

#include <functional>
#include <optional>
#include <vector>

// The table of values carried from one run to the next: (section, key, kind, default)
// rows bound to a getter and a setter. Rows are kept in the order they are written at
// exit; start-up reads the rows of its phase in the same order.
class PersistedValues {
public:
    // What the file holds for a row, none when it is missing.
    using Held = std::function<std::optional<QString>(const SettingsFile&)>;

    // Start rows are read when the window is created, Prepared rows once its tabs have
    // been prepared (so that a tab's start-up does not reset what they restore), Show
    // rows when it is shown.
    enum class Phase { Start, Prepared, Show };

    void addText(const QString& section, const QString& key, const QString& fallback,
                 std::function<QString()> get, std::function<void(const QString&)> set,
                 Phase phase = Phase::Start);
    void addInteger(const QString& section, const QString& key, int32_t fallback,
                    std::function<int32_t()> get, std::function<void(int32_t)> set,
                    Phase phase = Phase::Start);
    void addBoolean(const QString& section, const QString& key, bool fallback,
                    std::function<bool()> get, std::function<void(bool)> set,
                    Phase phase = Phase::Start);

    // Multi-line text: KEY holds the number of lines, KEY1, KEY2, ... the lines (a value
    // holds one line, and only so much of it).
    void addLines(const QString& section, const QString& key, std::function<QString()> get,
                  std::function<void(const QString&)> set, Phase phase = Phase::Start);

    // Rows added from now on belong to the group (a page of the window, say), until the
    // next call; the first rows belong to kNoGroup.
    static constexpr int kNoGroup = -1;
    void setGroup(int group) { group_ = group; }

    // Applies the rows of the phase (of the group only, when one is given) and remembers
    // what the file held and what the controls then show.
    void read(const SettingsFile& file, Phase phase, std::optional<int> group = std::nullopt);
    // Writes every row, except one that this run did not change while the file's value
    // did change since it was read (another instance saved it): that one keeps the file's.
    void write(SettingsFile& file) const;

private:
    struct Row {
        Phase phase;
        int group;
        Held held;
        std::function<void(const std::optional<QString>&)> apply; // the default for none
        std::function<void(SettingsFile&)> write;
        std::function<QString()> shown;     // the controls' value as it would be stored
        std::optional<QString> restored;    // shown() once the row was read
        std::optional<QString> heldAtStart; // held() when the row was read
    };
    void addRow(Phase phase, Held held, std::function<void(const std::optional<QString>&)> apply,
                std::function<void(SettingsFile&)> write, std::function<QString()> shown);
    std::vector<Row> rows_;
    int group_ = kNoGroup;
};
