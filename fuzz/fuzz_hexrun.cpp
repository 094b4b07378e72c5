// libFuzzer target for hex2bin's predicted runs: any bytes as a HEX file, placed with
// the general decoder alone and with the runs (portable, AVX2 and the best vector check). Image,
// messages, counts and addresses must agree. The first byte picks the setup: block
// size (so lines fall across block ends), strict, image from the data, a size limit,
// a range to keep, a CRC's place.
#include "common/base/bytefiles.h"
#include "flashimage/engine/addressimage.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexplacement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    size_t read(char* data, size_t size) override {
        const size_t n = std::min(size, text_.size());
        std::memcpy(data, text_.data(), n);
        text_.remove_prefix(n);
        return n;
    }

private:
    std::string_view text_;
};

struct Outcome {
    std::string image;
    std::vector<std::string> messages;
    std::vector<uint64_t> figures;
    bool operator==(const Outcome&) const = default;
};

Outcome place(std::string_view text, uint8_t setup, Prediction prediction) {
    Outcome outcome;
    TextSource source(text);
    HexLineReader lines(source, setup & 1 ? 61 : 4096);
    MemoryTarget target;
    const std::optional<uint64_t> origin = setup & 4 ? std::nullopt : std::optional<uint64_t>(0);
    AddressImage image(target, origin, 0xFF);
    PlacementOptions options;
    options.strict = setup & 2;
    options.maxSize = setup & 8 ? 4096 : 1 << 16; // small images keep the runs fast
    options.warn = [&](const std::string& message) { outcome.messages.push_back(message); };
    options.prediction = prediction;
    if (setup & 16) // a kept range that cuts records, as --range does
        options.keep = AddressRange{0x105, 0x7FF3};
    if (setup & 32) // where --crc would write: inside the run of the seed run32-lf-crc
        options.reserved = AddressRange{0x10152, 0x10156};
    try {
        const Placement p = PlaceHexRecords(lines, "in.hex", image, options);
        const RecordCounts& c = p.counts;
        outcome.figures = {c.type0,       c.type1,        c.type2,        c.type4,
                           c.type5,       c.wentBack,     p.belowOrigin,  p.lowest,
                           p.end,         p.below.count,  p.below.lowest, p.below.highest,
                           p.above.count, p.above.lowest, p.above.highest};
        if (p.reservedData)
            outcome.figures.insert(
                outcome.figures.end(),
                {p.reservedData->lineNumber, p.reservedData->first, p.reservedData->last});
    } catch (const HexLineError& e) {
        outcome.messages.push_back(e.what());
    }
    image.finish();
    outcome.image.assign(target.bytes.begin(), target.bytes.end());
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const Outcome general = place(text, bytes[0], Prediction::Off);
    for (const Prediction prediction : {Prediction::Scalar, Prediction::Avx2, Prediction::Best}) {
        if (!(place(text, bytes[0], prediction) == general))
            std::abort();
    }
    return 0;
}
