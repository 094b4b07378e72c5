// What each stage of hex2bin's path costs on a HEX file, best of several runs in one
// process (the file in the page cache):
//   hex2bin_stages FILE.hex OUTPUT.bin
// read: the input read in the line reader's blocks; decode: read and placed into an
// image that discards its bytes, minus read (with and without the predicted runs);
// write: the whole conversion into a new OUTPUT.bin through the temporary file and
// rename, minus read and decode. Prints "key=value" figures for bench/hex2bin_bench.sh.
#include "common/base/bytefiles.h"
#include "flashimage/engine/addressimage.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexplacement.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

class Discard : public ByteTarget {
public:
    void writeAt(uint64_t, const char*, size_t) override {}
    void resize(uint64_t) override {}
};

double bestMs(const std::function<void()>& stage, const std::function<void()>& before = {}) {
    double best = 1e9;
    for (int i = 0; i < 7; ++i) {
        if (before)
            before();
        const auto start = std::chrono::steady_clock::now();
        stage();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void convert(const char* input, ByteTarget& target, Prediction prediction) {
    InputFile file(input);
    HexLineReader lines(file);
    AddressImage image(target, 0, 0);
    PlacementOptions options;
    options.prediction = prediction;
    PlaceHexRecords(lines, file.name(), image, options);
    image.finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hex2bin_stages FILE.hex OUTPUT.bin\n");
        return 2;
    }
    const char* input = argv[1];
    const char* output = argv[2];
    try {
        const double read = bestMs([&] {
            InputFile file(input);
            auto block = std::make_unique_for_overwrite<char[]>(HexLineReader::kBlockSize);
            while (file.read(block.get(), HexLineReader::kBlockSize) > 0) {
            }
        });
        Discard discard;
        const double decoded = bestMs([&] { convert(input, discard, Prediction::Best); });
        const double general = bestMs([&] { convert(input, discard, Prediction::Off); });
        // A new output each time, as the bench gives every tool.
        const double whole = bestMs(
            [&] {
                OutputFile file(output);
                convert(input, file, Prediction::Best);
                file.commit();
            },
            [&] { std::filesystem::remove(output); });
        std::printf("read_ms=%.1f decode_ms=%.1f decode_general_ms=%.1f write_ms=%.1f "
                    "total_ms=%.1f\n",
                    read, decoded - read, general - read, whole - decoded, whole);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hex2bin_stages: %s\n", e.what());
        return 1;
    }
    return 0;
}
