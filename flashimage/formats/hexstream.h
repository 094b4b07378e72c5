#pragma once

#include "placement.h"

#include <filesystem>
#include <optional>

class InputFile;

// What the streaming conversion of one Intel HEX file into a flat binary is asked.
struct HexStreamJob {
    PlacementRules rules;
    std::filesystem::path input; // its name, for the check that no output replaces it
    std::filesystem::path output;
    bool info = false;               // print the ranges and entry instead of an image
    std::optional<uint32_t> crcFind; // print the CRCs that give this value instead
    bool verbose = false;            // a summary of the records and the image
    bool debug = false;              // a line per record
};

// Converts as the records stream in: every byte goes to its own address in the output
// while the input is read, the rules checked on the way, so no image is held in memory
// (a CRC is read back from the output). Warnings and the summary go to `report`; --info
// and --crc-find print to standard output. False when --crc-find found nothing; errors
// throw, and then no output is written.
bool ConvertHexStream(InputFile& input, const HexStreamJob& job, const Warn& report);
