/*
 * Decodes picture files to 8-bit RGBA and encodes RGBA as PNG, both through the stb libraries and
 * both in memory. DecodeImage goes over the same bytes up to three times, each time with a fresh
 * Reader: for the size, for the channel depth, and for the pixels. The size limits are applied
 * between the first and second pass, before the decoder allocates the picture. toRgba then brings
 * the file's own channels to RGBA.
 */
#include "imagefiles.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

// Only the formats the tool names; the decoder's own ceiling backs up ours.
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS kMaxImageSide
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Hands the decoder the file's bytes and notes whether it asked for bytes past the
// end: it would decode them as zeros, a picture the file does not hold.
class Reader {
public:
    // Keeps a view, not a copy, so the bytes must outlive the Reader.
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    const stbi_io_callbacks* callbacks() const {
        // One table serves all Readers, because the decoder hands back the Reader itself as
        // `self`.
        static const stbi_io_callbacks c = {
            [](void* self, char* data, int size) {
                return static_cast<Reader*>(self)->read(data, size);
            },
            [](void* self, int n) { static_cast<Reader*>(self)->skip(n); },
            [](void* self) { return int(static_cast<Reader*>(self)->atEnd()); },
        };
        return &c;
    }
    bool wantedMore() const { return wantedMore_; }

private:
    int read(char* data, int size) {
        const size_t n = std::min(size_t(std::max(size, 0)), bytes_.size() - at_);
        // A short read is no sign of a cut file, as the decoder fills its buffer in blocks that
        // often reach past the end. Asking again once nothing is left is.
        wantedMore_ = wantedMore_ || (n == 0 && size > 0);
        std::copy_n(bytes_.data() + at_, n, data);
        at_ += n;
        return int(n);
    }
    void skip(int n) {
        // A negative n moves back, stopping at the start. A skip past the end stops at the end and
        // counts as wanting more.
        if (n < 0 || size_t(n) > bytes_.size() - at_) {
            wantedMore_ = wantedMore_ || n > 0;
            at_ = n < 0 ? size_t(std::max<ptrdiff_t>(ptrdiff_t(at_) + n, 0)) : bytes_.size();
        } else {
            at_ += size_t(n);
        }
    }
    bool atEnd() const { return at_ >= bytes_.size(); }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool wantedMore_ = false;
};

// The decoder's pixels in their own channels (grey, grey and alpha, RGB, RGBA) as RGBA.
template <typename Channel>
PixelImage toRgba(const Channel* in, int width, int height, int channels) {
    // Scales 0..65535 to 0..255 with rounding: 0x01FF becomes 2, while its high byte alone would
    // give 1. The product stays below 2^24, well within 32 bits.
    const auto byte = [](Channel v) {
        return sizeof(Channel) == 1 ? uint8_t(v) : uint8_t((uint32_t(v) * 255 + 32767) / 65535);
    };
    PixelImage image{width, height, {}};
    const size_t count = size_t(width) * size_t(height);
    image.rgba.resize(count * 4);
    uint8_t* out = image.rgba.data();
    // `in` advances by the file's channel count and `out` by four, so `channels` must be the count
    // the pixels were decoded with.
    for (size_t i = 0; i < count; ++i, in += channels, out += 4) {
        switch (channels) {
        case 1:
        case 2:
            // One channel is grey without alpha, two are grey and alpha; grey goes to all three
            // colours.
            out[0] = out[1] = out[2] = byte(in[0]), out[3] = channels == 2 ? byte(in[1]) : 255;
            break;
        case 3:
            out[0] = byte(in[0]), out[1] = byte(in[1]), out[2] = byte(in[2]), out[3] = 255;
            break;
        default:
            out[0] = byte(in[0]), out[1] = byte(in[1]), out[2] = byte(in[2]), out[3] = byte(in[3]);
        }
    }
    return image;
}

} // namespace

PixelImage DecodeImage(std::span<const uint8_t> bytes, const std::string& name) {
    if (bytes.empty())
        throw std::runtime_error(name + ": the file is empty");
    int width = 0, height = 0, channels = 0;
    // Each pass consumes its Reader, so the next one needs a new Reader that starts at byte 0
    // again.
    Reader header(bytes);
    if (!stbi_info_from_callbacks(header.callbacks(), &header, &width, &height, &channels))
        throw std::runtime_error(name + ": not a picture img2c reads (" + stbi_failure_reason() +
                                 "); it takes PNG, BMP without run-length coding, JPEG, GIF "
                                 "and TGA");
    if (width <= 0 || height <= 0)
        throw std::runtime_error(name + ": the picture has no pixels");
    // Widened to 64 bits before multiplying. The sides are tested as well as the area, so a long
    // thin picture is refused too.
    if (width > kMaxImageSide || height > kMaxImageSide ||
        int64_t(width) * height > kMaxImagePixels)
        throw std::runtime_error(name + ": the picture is " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels; at most " +
                                 std::to_string(kMaxImageSide) + " a side and " +
                                 std::to_string(kMaxImagePixels >> 20) + " megapixels are taken");
    // 16-bit channels are rounded to 8 bits here; the decoder would drop the low byte.
    Reader probe(bytes);
    // This answer chooses the loader, and so the sample type behind the void pointer; the cast to
    // toRgba below must use the same flag.
    const bool wide = stbi_is_16_bit_from_callbacks(probe.callbacks(), &probe);
    Reader reader(bytes);
    // In the file's own channels, widened to RGBA below: one pass and one buffer less.
    const std::unique_ptr<void, void (*)(void*)> pixels(
        wide ? static_cast<void*>(stbi_load_16_from_callbacks(reader.callbacks(), &reader, &width,
                                                              &height, &channels, 0))
             : static_cast<void*>(stbi_load_from_callbacks(reader.callbacks(), &reader, &width,
                                                           &height, &channels, 0)),
        stbi_image_free);
    if (!pixels)
        throw std::runtime_error(name + ": the picture cannot be decoded (" +
                                 stbi_failure_reason() + ")");
    // The decoder can return a picture although the bytes ran out, so success alone does not prove
    // that the file was complete.
    if (reader.wantedMore())
        throw std::runtime_error(name + ": the picture cannot be decoded (the file ends before "
                                        "its pixels do)");
    return wide ? toRgba(static_cast<const uint16_t*>(pixels.get()), width, height, channels)
                : toRgba(static_cast<const uint8_t*>(pixels.get()), width, height, channels);
}

std::string EncodePng(const PixelImage& image) {
    bool alpha = false;
    // Looks at each fourth byte from the first pixel's alpha on and stops at the first that is not
    // fully opaque.
    for (size_t i = 3; i < image.rgba.size() && !alpha; i += 4)
        alpha = image.rgba[i] != 255;
    std::vector<uint8_t> pixels;
    if (!alpha) {
        pixels.reserve(image.rgba.size() / 4 * 3);
        // Drops the alpha bytes: the writer takes three channels as tightly packed triples.
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            pixels.insert(pixels.end(), &image.rgba[i], &image.rgba[i] + 3);
    }
    const int channels = alpha ? 4 : 3;
    std::string out;
    // Captures nothing so that it converts to the plain function pointer the writer wants; the
    // output string travels as `context`.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    // The last argument is the distance between rows in bytes, here with no padding: 100 RGB
    // pixels make 300.
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, channels,
                                alpha ? image.rgba.data() : pixels.data(), image.width * channels))
        throw std::runtime_error("the picture cannot be written as PNG");
    return out;
}
