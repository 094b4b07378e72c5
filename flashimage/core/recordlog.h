#pragma once

#include "flashimage/engine/filltally.h"
#include "flashimage/engine/hexrecord.h"

#include "common/logsink.h"

#include <cstdint>

// The log lines of the window's conversion run (hex2bin, which links no Qt, writes its own).

// The red line of a decoder error (hrNoStartCode, hrBadChecksum, hrBadContent).
QString HexErrorText(uint8_t result);

void LogEndOfFile(LogSink& log);
// Type 2 and 4 records: the record line and the new base address.
void LogBaseAddress(LogSink& log, int type, uint32_t lineNumber, uint32_t base);
void LogStartAddress(LogSink& log, uint32_t lineNumber);
void LogWentBack(LogSink& log, uint32_t previousTarget, uint32_t target);
// The debug lines of a data record: where it goes and its bytes.
void LogDataRecord(LogSink& log, int32_t byteCount, uint32_t target, uint32_t base, int32_t address,
                   const uint8_t* data);
void LogSummary(LogSink& log, const RecordCounts& counts);

// Red lines after the summary: the lines ran out before an end-of-file record, and
// the image's fill when it adds up to more than kWideFill bytes (less: no line).
void LogCutShort(LogSink& log);
void LogWideFills(LogSink& log, const FillTally& fills);
