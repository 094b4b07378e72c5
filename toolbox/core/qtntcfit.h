#pragma once

#include "toolbox/engine/adctable.h"
#include "toolbox/engine/ntcfit.h"

#include <QString>
#include <QStringList>
#include <vector>

// The "NTC Fit" tab's way into the thermistor engines, in QString.

// The points of a pasted datasheet table; throws "Line N: reason".
std::vector<CalibrationPoint> ParseNtcPoints(const QString& text);
// The fits' warnings, each a sentence of its own.
QStringList NtcWarnings(const NtcFits& fits);
// What the save dialog proposes: the table's C name as a header.
QString AdcTableFileName(const AdcTableOptions& options);
// A C header, or CSV where the name ends in ".csv", through the one checked writer and
// synced to the disk.
void WriteAdcTable(const QString& path, const AdcTable& table, const ThermistorModel& model,
                   const AdcTableOptions& options);
