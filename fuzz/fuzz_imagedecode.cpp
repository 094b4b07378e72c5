// libFuzzer target for the picture decoder and the C array reader: any bytes as a
// picture file and as C source. Neither may read or write out of bounds or take more
// memory than the size limits allow; a picture decoded must have the size it says and
// survive a round trip through a packed format.
#include "toolbox/engine/arraytext.h"
#include "toolbox/engine/imagefiles.h"
#include "toolbox/engine/pixelformat.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const PixelImage image = DecodeImage({data, size}, "fuzz");
        if (image.width <= 0 || image.height <= 0 || image.width > kMaxImageSide ||
            image.height > kMaxImageSide ||
            image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
            std::abort();
        PixelOptions options;
        options.dither = Dither::FloydSteinberg;
        const std::vector<uint8_t> bytes = EncodePixels(image, PixelFormat::Gray2, options);
        const PixelImage back =
            DecodePixels(bytes, PixelFormat::Gray2, image.width, image.height, options);
        if (EncodePixels(back, PixelFormat::Gray2, options) != bytes)
            std::abort();
    } catch (const std::runtime_error&) {
    }
    try {
        ReadArrayText({reinterpret_cast<const char*>(data), size});
    } catch (const ArrayTextError& e) {
        if (e.line() < 1)
            std::abort();
    }
    return 0;
}
