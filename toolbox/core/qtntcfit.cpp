/*
 * Bridges QString callers and the std::string-based thermistor engines: pasted text goes in as
 * points, while warnings, a proposed file name and the finished table come out.
 */
#include "qtntcfit.h"

#include "common/error.h"
#include "common/wholefile.h"
#include "toolbox/engine/ntcpoints.h"

std::vector<CalibrationPoint> ParseNtcPoints(const QString& text) {
    try {
        return ParsePoints(text.toStdString());
    } catch (const PointsError& e) {
        // The reason goes in last, so a "%1" quoted in it stays plain text. Only PointsError gains
        // the line prefix; other exceptions pass through as they are.
        ThrowError(QStringLiteral("Line %1: %2").arg(e.line()).arg(ErrorText(e)));
    }
}

QStringList NtcWarnings(const NtcFits& fits) {
    QStringList sentences;
    for (const std::string& warning : fits.warnings())
        sentences << QStringLiteral("Warning: %1.").arg(QString::fromStdString(warning));
    return sentences;
}

QString AdcTableFileName(const AdcTableOptions& options) {
    return QString::fromStdString(options.name) + QStringLiteral(".h");
}

void WriteAdcTable(const QString& path, const AdcTable& table, const ThermistorModel& model,
                   const AdcTableOptions& options) {
    // Case is ignored, so "ntc.CSV" gives CSV too; any other ending gives the header, the only
    // form that uses model and options.
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    // A table the user worked for is synced, as the cursor files are.
    WriteWholeFile(
        path,
        QByteArray::fromStdString(csv ? AdcTableCsv(table) : AdcTableHeader(table, model, options)),
        Durability::Synced);
}
