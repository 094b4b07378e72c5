#pragma once

#include "toolbox/engine/tablegenerator.h"

#include <QString>

// The table is written beside its input, with the extension ".txt".
QString TableOutputPath(const QString& inputPath);

// Writes the table of the file at `inputPath` to `outputPath` ("-": standard output),
// whole or not at all, replacing what is there; refuses, before writing anything, an
// output that is the input itself. Returns what it wrote.
TableSize CreateTable(const QString& inputPath, const QString& outputPath,
                      const TableOptions& options, const ProgressCallback& progress = {});
// The same, beside the input: TableOutputPath(inputPath).
TableSize CreateTable(const QString& inputPath, const TableOptions& options,
                      const ProgressCallback& progress = {});

void CreateTableByte(const QString& inputPath, TableFormat format, int columns, int tabs);
void CreateTableWord(const QString& inputPath, TableFormat format, int columns, int tabs);
void CreateTableDword(const QString& inputPath, TableFormat format, int columns, int tabs);
