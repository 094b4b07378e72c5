/*
 * Packs a schedule entry into one word with unsigned shifts, unpacks it again, and turns minute
 * counts and words into displayable values.
 */
#include "worktime.h"

int32_t PackWorkTime(int32_t start, int32_t duration, WorkTimeFlags flags) {
    // Unsigned, so the shifts wrap on 32 bits instead of overflowing.
    const uint32_t word =
        (uint32_t(duration) << 20) | (uint32_t(start) << 8) | uint32_t(flags.to_ulong());
    // Start 480, duration 60 and flags 0x82 give 0x03C1E082.
    return int32_t(word);
}

WorkTime UnpackWorkTime(int32_t value) {
    const uint32_t word = uint32_t(value);
    return {int32_t((word >> 8) & 0xFFF), int32_t(word >> 20), WorkTimeFlags(word & 0xFF)};
}

QTime MinutesToTime(int64_t minutes) {
    // 1439 passes as 23:59, while 1440 makes hour 24.
    if (minutes < 0 || minutes / 60 > 23)
        return QTime(0, 0);
    return QTime(int(minutes / 60), int(minutes % 60));
}

QString WorkTimeHex(int32_t value) {
    return QStringLiteral("0x") +
           QString::number(uint32_t(value), 16).rightJustified(8, u'0').toUpper();
}
