#pragma once

#include <QString>
#include <QTime>
#include <bitset>
#include <cstdint>

// One entry of a weekly work-time schedule packed into a 32-bit word, as firmware
// tables hold it: bits 0-6 Sunday to Saturday, bit 7 enable, bits 8-19 the start in
// minutes after midnight, bits 20-31 the duration in minutes.
using WorkTimeFlags = std::bitset<8>; // [0] Sunday ... [6] Saturday, [7] enable

struct WorkTime {
    int32_t start;    // 0 to 4095
    int32_t duration; // 0 to 4095
    WorkTimeFlags flags;
};

// Neither number is masked: the duration loses its bits above the 12 of its field,
// while a start outside 0..4095 (negative ones as two's complement) spills into the
// duration field.
int32_t PackWorkTime(int32_t start, int32_t duration, WorkTimeFlags flags);
WorkTime UnpackWorkTime(int32_t value);

// The time of day of a minute count; counts past 23:59, and negative ones, give 00:00.
QTime MinutesToTime(int64_t minutes);

// "0x" and the eight upper-case hex digits of the word.
QString WorkTimeHex(int32_t value);
