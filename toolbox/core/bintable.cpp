/*
 * Lets callers with QString paths use the table generator, which takes filesystem paths. The
 * shorter forms fill in the output path or the element width and pass the call on until the
 * two-path form hands it to the engine.
 */
#include "bintable.h"

#include "common/outputpath.h"

#include <QFile>

namespace {
std::filesystem::path pathOf(const QString& name) {
    // The engine receives the name in the byte encoding Qt uses for files.
    return QFile::encodeName(name).toStdString();
}
} // namespace

QString TableOutputPath(const QString& inputPath) {
    return ChangeFileExt(inputPath, QStringLiteral(".txt"));
}

TableSize CreateTable(const QString& inputPath, const QString& outputPath,
                      const TableOptions& options, const ProgressCallback& progress) {
    // The filesystem paths select the engine's overload, so this does not call itself.
    return CreateTable(pathOf(inputPath), pathOf(outputPath), options, progress);
}

TableSize CreateTable(const QString& inputPath, const TableOptions& options,
                      const ProgressCallback& progress) {
    return CreateTable(inputPath, TableOutputPath(inputPath), options, progress);
}

void CreateTableByte(const QString& inputPath, TableFormat format, int columns, int tabs) {
    CreateTable(inputPath, {ElementWidth::Byte, format, columns, tabs});
}

void CreateTableWord(const QString& inputPath, TableFormat format, int columns, int tabs) {
    CreateTable(inputPath, {ElementWidth::Word, format, columns, tabs});
}

void CreateTableDword(const QString& inputPath, TableFormat format, int columns, int tabs) {
    CreateTable(inputPath, {ElementWidth::Dword, format, columns, tabs});
}
