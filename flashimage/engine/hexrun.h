#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// How the walk recognises the common case of data records that follow each other.
enum class Prediction {
    Off,    // every line through the line reader and DecodeHexRecord
    Scalar, // runs recognised, each line checked by DecodeHexRecord
    Avx2,   // lines checked with AVX2 where the CPU has it, else as Scalar
    Best,   // lines checked with the widest vector unit the CPU has (AVX-512, AVX2)
};

// Data bytes a run holds at most: few enough to stay in the cache, and a short file
// touches few fresh pages for them.
constexpr size_t kMaxRunBytes = 16 * 1024;
// The buffer a run is decoded into: vector stores may pass the run's last byte.
constexpr size_t kRunBufferSize = kMaxRunBytes + 16;

struct RecordRun {
    size_t chars = 0;        // text taken, terminators included
    uint32_t lines = 0;      // records in the run
    size_t size = 0;         // data bytes decoded
    uint32_t lastOffset = 0; // the offset of the run's last record
};

// Where the records of a run lie when it may hold gaps: at `offset` of the segment,
// `size` bytes; each piece's data follows the one before's in the run's buffer.
struct RunPiece {
    uint32_t offset;
    uint32_t size;
};

// Reads, from the start of `text`, the data records (type 0) that continue each other
// from `offset` on: each line is taken to be as long as its byte count says and to end
// in LF or CR LF, so no line end is searched for, and is checked whole in one go (start
// code, digits, count, address, type, checksum, terminator). The run stops before the
// first line that does not fit, which is left to the line reader and the general
// decoder: so it stops before any error, wrap or other record type (and at
// kMaxRunBytes), and whatever the run decodes is what the general decoder makes of the
// same lines. `data` must hold kRunBufferSize bytes. With `pieces`, a record of the
// same count may also begin past the end of the one before (a gap, forward, in the
// segment; the first record too), and the run's records are then in `pieces`.
RecordRun DecodeRecordRun(std::string_view text, uint32_t offset, uint8_t* data,
                          Prediction prediction, std::vector<RunPiece>* pieces = nullptr);
