#include "qtntcfit.h"

#include "common/error.h"
#include "toolbox/engine/ntcpoints.h"

#include <QFile>

std::vector<CalibrationPoint> ParseNtcPoints(const QString& text) {
    try {
        return ParsePoints(text.toStdString());
    } catch (const PointsError& e) {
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
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    WriteTextFile(QFile::encodeName(path).toStdString(),
                  csv ? AdcTableCsv(table) : AdcTableHeader(table, model, options));
}
