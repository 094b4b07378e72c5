#pragma once

// The BIN-to-table generator on the C++ standard library alone, for the toolbox's panel
// and for bin2table.

#include "common/base/progress.h"

#include <cstdint>
#include <filesystem>
#include <string>

class ByteSource;
class ByteTarget;

// Size in bytes of one table element, read little-endian from the file.
enum class ElementWidth { Byte = 1, Word = 2, Dword = 4 };
enum class TableFormat { Vhdl, C };

struct TableOptions {
    ElementWidth width = ElementWidth::Byte;
    TableFormat format = TableFormat::C;
    int columns = 8; // elements per data line, counted by an 8-bit counter
    int tabs = 1;    // data lines get this many tabs, header and closing lines one less
    // The C array's or the VHDL constant's name; empty: "data" and "DATA_ROM".
    std::string name = {};
    // C element types from <stdint.h>, which the table then includes.
    bool stdint = false;
    // An input without a whole element is an error, not an empty table.
    bool refuseEmpty = false;
};

// More tabs than this are not written: a typo in the tab box must not make a file of
// gigabytes.
constexpr int kMaxTableTabs = 255;

// Writes the table of the first `size` bytes of `input` to `output` from offset 0.
// Bytes that do not fill a last element are left out. Throws the user-facing text on
// a read or write failure. `progress` hears of every block of the input read, and
// Cancelled is thrown once it returns false.
void WriteTable(ByteSource& input, const std::string& inputName, uint64_t size, ByteTarget& output,
                const TableOptions& options, const ProgressCallback& progress = {});

struct TableSize {
    uint64_t elements;
    uint64_t leftOver; // bytes at the end that did not fill an element
};

// Writes the table of the file at `input` ("-": standard input) to `output` ("-":
// standard output), which appears whole or not at all; refuses, before writing
// anything, an output that is the input itself (and, under refuseEmpty, an input
// without a whole element). Cancelled through `progress`, it leaves the output as it was.
TableSize CreateTable(const std::filesystem::path& input, const std::filesystem::path& output,
                      const TableOptions& options, const ProgressCallback& progress = {});
