// libFuzzer target for the image readers: the first byte picks the format, the rest is
// the file. A reader must not read or write out of bounds, and whatever it reads must
// come back the same after the S-record and Intel HEX writers and their readers.
#include "flashimage/formats/imagereaders.h"
#include "flashimage/formats/imagewriters.h"

#include <cstdlib>
#include <stdexcept>

namespace {

bool same(const MemoryImage& a, const MemoryImage& b) {
    if (a.chunks().size() != b.chunks().size())
        return false;
    for (auto i = a.chunks().begin(), j = b.chunks().begin(); i != a.chunks().end(); ++i, ++j)
        if (i->first != j->first || i->second.size() != j->second.size() ||
            !std::equal(i->second.data(), i->second.data() + i->second.size(), j->second.data()))
            return false;
    return true;
}

void roundTrip(const LoadedImage& loaded, InputFormat format, const ReadContext& context) {
    MemoryTarget text;
    if (format == InputFormat::SRecord)
        WriteSRecord(loaded.image, loaded.entry, SRecordTypeFor(loaded.image, loaded.entry), "f",
                     16, text, 3);
    else
        WriteIntelHex(loaded.image, loaded.entry, 16, text, 3);
    const LoadedImage back = ReadImage(
        format,
        std::string_view(reinterpret_cast<const char*>(text.bytes.data()), text.bytes.size()),
        context);
    if (!same(back.image, loaded.image) || back.entry.value_or(0) != loaded.entry.value_or(0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const InputFormat format = InputFormat(data[0] % 4);
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    ReadContext context;
    context.name = "f";
    LoadedImage loaded;
    try {
        loaded = ReadImage(format, file, context);
    } catch (const std::runtime_error&) {
        return 0; // bad data is refused with a message
    }
    // Large images take long to write back; the readers were the point. An image without
    // a byte (a HEX of zero-length records) writes a file the S-record and TI-TXT readers
    // refuse by design, as an input without data.
    if (loaded.image.byteCount() == 0 || loaded.image.byteCount() > (1u << 16))
        return 0;
    // Both record formats stop at 4 GiB; their writers refuse an image that reaches past.
    if (loaded.image.end() > (uint64_t(1) << 32) || loaded.entry.value_or(0) > UINT32_MAX)
        return 0;
    roundTrip(loaded, InputFormat::SRecord, context);
    roundTrip(loaded, InputFormat::IntelHex, context);
    return 0;
}
