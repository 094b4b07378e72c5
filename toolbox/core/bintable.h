#pragma once

#include <QString>

class QFileDevice;

// Size in bytes of one table element, read little-endian from the file.
enum class ElementWidth { Byte = 1, Word = 2, Dword = 4 };
enum class TableFormat { Vhdl, C };

struct TableOptions {
    ElementWidth width = ElementWidth::Byte;
    TableFormat format = TableFormat::C;
    int columns = 8; // elements per data line, counted by an 8-bit counter
    int tabs = 1;    // data lines get this many tabs, header and closing lines one less
};

// More tabs than this are not written: a typo in the tab box must not make a file of
// gigabytes.
constexpr int kMaxTableTabs = 255;

// The table is written beside its input, with the extension ".txt".
QString TableOutputPath(const QString& inputPath);

// Writes the table of the whole input to `output`; the input's size at the start fixes
// the element count. Throws the user-facing text on a read or write failure.
void WriteTable(QFileDevice& input, QFileDevice& output, const TableOptions& options);

// Writes the table of the file at `inputPath` to `outputPath` ("-": standard output),
// replacing what is there; refuses, before writing anything, an output that is the
// input itself and an input whose size is unknown (a pipe).
void CreateTable(const QString& inputPath, const QString& outputPath, const TableOptions& options);
// The same, beside the input: TableOutputPath(inputPath).
void CreateTable(const QString& inputPath, const TableOptions& options);

void CreateTableByte(const QString& inputPath, TableFormat format, int columns, int tabs);
void CreateTableWord(const QString& inputPath, TableFormat format, int columns, int tabs);
void CreateTableDword(const QString& inputPath, TableFormat format, int columns, int tabs);
