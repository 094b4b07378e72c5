// What one stage of hex2bin's path costs on a HEX file (in the page cache), run once in
// a fresh process, so every buffer is the first the process reads into, as in a real
// run (later buffers of one process land elsewhere, and would hide where the first
// one lies):
//   hex2bin_stages STAGE FILE.hex OUTPUT.bin
// read-aligned, read-unaligned: the input read into a block at a page boundary (as the
// line reader's) or 16 bytes past one (where malloc puts a large block); decode and
// decode-general: read and placed into an image that discards its bytes, with and
// without the predicted runs; whole: the whole conversion into a new OUTPUT.bin through
// the temporary file and rename. Prints the stage's milliseconds.
#include "common/base/bytefiles.h"
#include "common/base/pagebuffer.h"
#include "flashimage/engine/addressimage.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexplacement.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

class Discard : public ByteTarget {
public:
    void writeAt(uint64_t, const char*, size_t) override {}
    void resize(uint64_t) override {}
};

void convert(const char* input, ByteTarget& target, Prediction prediction) {
    InputFile file(input);
    HexLineReader lines(file);
    AddressImage image(target, 0, 0);
    PlacementOptions options;
    options.prediction = prediction;
    PlaceHexRecords(lines, file.name(), image, options);
    image.finish();
}

void readAll(const char* input, size_t misalignment) {
    InputFile file(input);
    const PageBuffer<char> memory =
        AllocatePageBuffer<char>(HexLineReader::kBlockSize + misalignment);
    char* const block = memory.get() + misalignment;
    while (file.read(block, HexLineReader::kBlockSize) > 0) {
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: hex2bin_stages read-aligned|read-unaligned|decode|"
                             "decode-general|whole FILE.hex OUTPUT.bin\n");
        return 2;
    }
    const std::string_view stage = argv[1];
    const char* input = argv[2];
    const char* output = argv[3];
    try {
        std::filesystem::remove(output);
        Discard discard;
        const auto start = std::chrono::steady_clock::now();
        if (stage == "read-aligned" || stage == "read-unaligned") {
            readAll(input, stage == "read-aligned" ? 0 : 16);
        } else if (stage == "decode" || stage == "decode-general") {
            convert(input, discard, stage == "decode" ? Prediction::Best : Prediction::Off);
        } else if (stage == "whole") {
            OutputFile file(output);
            convert(input, file, Prediction::Best);
            file.commit();
        } else {
            std::fprintf(stderr, "hex2bin_stages: unknown stage '%s'\n", argv[1]);
            return 2;
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("%.2f\n", took.count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hex2bin_stages: %s\n", e.what());
        return 1;
    }
    return 0;
}
