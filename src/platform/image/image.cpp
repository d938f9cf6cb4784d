/*
 * Holds images as rows of 4-byte RGBA pixels, top row first, and loads, saves, copies, scales and
 * converts them. New pixel storage comes from create(), which enforces the size limits and reports
 * a refusal by returning an empty image, so callers test is_empty(). PNG input passes a chain of
 * checks, from signature and file size through header and inflated size, before stb decodes it.
 * Single-pixel access and blits clip to the image instead of failing.
 */
#include "platform/image/image.h"

#include "platform/core/files.h"

#include <stb/stb_image.h>
#include <zlib.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

// A PNG file larger than this is refused before it is read.
static constexpr size_t MAX_FILE_BYTES = size_t(256) << 20;

// Rounds to the nearest byte, so 0.5 gives 127.5 and then 128. Values outside 0 to 1 are clamped.
static uint8_t to_byte(float c) {
    if (!(c > 0.0f)) return 0; // NaN too
    if (c >= 1.0f) return 255;
    return uint8_t(std::lround(c * 255.0f));
}

Image Image::create(int width, int height) {
    Image img;
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) return img;
    // The product is taken in 64 bits, so it can't overflow before it is compared.
    if (int64_t(width) * height > MAX_PIXELS) return img;
    img._width = width;
    img._height = height;
    img._pixels.assign(size_t(width) * size_t(height) * 4, 0);
    return img;
}

namespace {

// PNG stores chunk lengths with the high byte first. Each byte is widened before the shift, as a
// plain int could overflow on the top one.
uint32_t read_be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Whether the pixel data (all IDAT chunks) inflates to at most `limit` bytes and every chunk up to the end
// chunk lies whole within the file: the decoder grows its output without bound and takes memory for a
// chunk's stated length, so a small file must not be able to ask for gigabytes.
bool pixel_data_within(std::span<const uint8_t> png, uint64_t limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    uint8_t scratch[16384];
    uint64_t total = 0;
    bool ok = true;
    bool ended = false;
    // Starts after the 8-byte signature. Each chunk takes 12 bytes besides its data: 4 for the
    // length, 4 for the type and 4 for the checksum.
    for (size_t at = 8; ok;) {
        if (at + 12 > png.size()) {
            ok = false; // cut off before the end chunk
            break;
        }
        const uint32_t length = read_be32(&png[at]);
        // The check above makes sure that this subtraction can't wrap around.
        if (length > png.size() - at - 12) {
            ok = false;
            break;
        }
        if (std::memcmp(&png[at + 4], "IEND", 4) == 0) break;
        if (!ended && std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
            // One zlib stream runs through all IDAT chunks, so z is kept between them and only its
            // input is replaced. zlib doesn't write to its input, which is why the const_cast is
            // allowed.
            z.next_in = const_cast<Bytef*>(&png[at + 8]);
            z.avail_in = length;
            while (ok && z.avail_in > 0) {
                z.next_out = scratch;
                z.avail_out = sizeof(scratch);
                const int r = inflate(&z, Z_NO_FLUSH);
                // The output is only counted; each round overwrites the same scratch buffer, so
                // memory use stays constant whatever the data expands to.
                total += sizeof(scratch) - z.avail_out;
                if (total > limit) ok = false;
                if (r == Z_STREAM_END) {
                    // Later IDAT chunks are no longer inflated, but the walk goes on to check the
                    // remaining chunk lengths.
                    ended = true;
                    break;
                }
                if (r != Z_OK) ok = false;
            }
        }
        at += 12 + size_t(length);
    }
    // Failures inside the loop clear ok instead of returning, so that zlib's state is released
    // here in each case.
    inflateEnd(&z);
    return ok;
}

} // namespace

std::optional<Image> Image::load_png_from_memory(std::span<const uint8_t> bytes) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // stb can detect and decode other formats too; this check admits nothing but PNG.
    if (bytes.size() < sizeof(SIGNATURE) || std::memcmp(bytes.data(), SIGNATURE, sizeof(SIGNATURE)) != 0) {
        return std::nullopt;
    }
    // This limit, 2^28 bytes, also makes the conversion of the size to int below lossless.
    if (bytes.size() > MAX_FILE_BYTES) return std::nullopt;
    int len = int(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Read the header first so that a forged size is refused before any pixel memory is taken.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels)) return std::nullopt;
    if (w < 1 || h < 1 || w > MAX_SIZE || h > MAX_SIZE || int64_t(w) * h > MAX_PIXELS) return std::nullopt;
    // At most 8 bytes a pixel (16-bit RGBA) and a filter byte a row; interlacing adds rows of its passes.
    const uint64_t most = (uint64_t(h) * 2 + 16) * (1 + uint64_t(w) * 8);
    // For an image of 100 by 50 the limit is (50 * 2 + 16) * (1 + 100 * 8) = 92916 bytes.
    if (!pixel_data_within(bytes, most)) return std::nullopt;
    // The final 4 asks for RGBA whatever the file holds, which matches the layout of _pixels. The
    // buffer belongs to stb and must be freed on each path from here on.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    // The decoder has written w and h again, so create() applies the limits to the size that the
    // copy below relies on.
    Image img = create(w, h);
    if (img.is_empty()) {
        stbi_image_free(pixels);
        return std::nullopt;
    }
    std::memcpy(img._pixels.data(), pixels, img._pixels.size());
    stbi_image_free(pixels);
    return img;
}

std::optional<Image> Image::load_png(const std::string& path) {
    std::optional<std::string> bytes = read_file(path, MAX_FILE_BYTES);
    if (!bytes) return std::nullopt;
    return load_png_from_memory(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

bool Image::save_png(const std::string& path) const {
    if (is_empty()) return false;
    return stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4) != 0;
}

std::vector<uint8_t> Image::encode_png() const {
    std::vector<uint8_t> out;
    if (is_empty()) return out;
    // stb takes a plain function pointer, so the lambda captures nothing and gets the vector
    // through context. It appends, since the data may come in several pieces.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(
            static_cast<std::vector<uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    // A failure discards any partial output, so an empty result means that nothing was encoded.
    if (!stbi_write_png_to_func(append, &out, _width, _height, 4, _pixels.data(), _width * 4)) out.clear();
    return out;
}

// Outside the image this reads as transparent black. In an image 10 wide, pixel (3, 2) starts at
// byte (2 * 10 + 3) * 4 = 92.
Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color{0, 0, 0, 0};
    const uint8_t* p = &_pixels[(size_t(y) * _width + x) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::set_pixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(size_t(y) * _width + x) * 4];
    p[0] = to_byte(color.r);
    p[1] = to_byte(color.g);
    p[2] = to_byte(color.b);
    p[3] = to_byte(color.a);
}

void Image::fill(const Color& color) {
    const uint8_t px[4] = {to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
}

void Image::blit(const Image& src, Vec2i dest) {
    blit_rect(src, Vec2i(0, 0), Vec2i(src._width, src._height), dest);
}

// Copies all four channels as they are, without blending. Parts outside either image are cut off.
void Image::blit_rect(const Image& src, Vec2i src_pos, Vec2i size, Vec2i dest) {
    // Copying within one image could read rows already overwritten, and memcpy must not be given
    // overlapping ranges, so the source is duplicated first.
    if (&src == this) {
        Image copy = src;
        blit_rect(copy, src_pos, size, dest);
        return;
    }
    // Clip in 64 bits: positions may be anything a caller computed.
    int64_t sx = src_pos.x, sy = src_pos.y, dx = dest.x, dy = dest.y, w = size.x, h = size.y;
    // Cutting off the left of the source moves the destination by the same amount: source x -3,
    // width 10 and destination 5 become 0, 7 and 8. The blocks for dx and dy do the reverse.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min({w, int64_t(src._width) - sx, int64_t(_width) - dx});
    h = std::min({h, int64_t(src._height) - sy, int64_t(_height) - dy});
    // Must precede the loop, where a negative width cast to size_t would become huge.
    if (w <= 0 || h <= 0) return;
    for (int64_t row = 0; row < h; ++row) {
        const uint8_t* from = &src._pixels[size_t(((sy + row) * src._width + sx) * 4)];
        uint8_t* to = &_pixels[size_t(((dy + row) * _width + dx) * 4)];
        std::memcpy(to, from, size_t(w) * 4);
    }
}

// Scales bilinearly, mixing the four source pixels nearest to each target pixel's centre. A size
// that create() refuses leaves this image empty, and an empty image becomes a transparent one of
// the new size.
void Image::resize(int width, int height) {
    Image out = create(width, height);
    if (out.is_empty() || is_empty()) {
        *this = out;
        return;
    }
    const float scale_x = float(_width) / float(width);
    const float scale_y = float(_height) / float(height);
    for (int y = 0; y < height; ++y) {
        float fy = clamp((y + 0.5f) * scale_y - 0.5f, 0.0f, float(_height - 1));
        int y0 = int(fy);
        int y1 = std::min(y0 + 1, _height - 1);
        float ty = fy - float(y0);
        for (int x = 0; x < width; ++x) {
            // The halves align pixel centres. From 4 wide to 2, scale_x is 2 and x = 0 maps to
            // 0.5, an even mix of pixels 0 and 1. Enlarging can map to just outside the edge, such
            // as -0.25, hence the clamp.
            float fx = clamp((x + 0.5f) * scale_x - 0.5f, 0.0f, float(_width - 1));
            int x0 = int(fx);
            int x1 = std::min(x0 + 1, _width - 1);
            float tx = fx - float(x0);
            const uint8_t* p00 = &_pixels[(size_t(y0) * _width + x0) * 4];
            const uint8_t* p10 = &_pixels[(size_t(y0) * _width + x1) * 4];
            const uint8_t* p01 = &_pixels[(size_t(y1) * _width + x0) * 4];
            const uint8_t* p11 = &_pixels[(size_t(y1) * _width + x1) * 4];
            uint8_t* o = &out._pixels[(size_t(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) {
                float top = p00[c] + (p10[c] - p00[c]) * tx;
                float bottom = p01[c] + (p11[c] - p01[c]) * tx;
                // A mix of bytes stays between them, so the result needs no clamping.
                o[c] = uint8_t(std::lround(top + (bottom - top) * ty));
            }
        }
    }
    *this = std::move(out);
}

void Image::flip_y() {
    const size_t stride = size_t(_width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in. With an odd height the middle row stays: 5 rows make 2
    // swaps.
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* a = &_pixels[size_t(y) * stride];
        uint8_t* b = &_pixels[size_t(_height - 1 - y) * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

void Image::premultiply_alpha() {
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        unsigned a = _pixels[i + 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int c = 0; c < 3; ++c) _pixels[i + c] = uint8_t((_pixels[i + c] * a + 127) / 255);
    }
}

void Image::straighten_alpha() {
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        unsigned a = _pixels[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Undoes the premultiplication up to rounding: 100 at alpha 128 gives 25564 / 128 =
            // 199, not the 200 it came from. Alpha 0 leaves no colour to recover and would divide
            // by zero, so it gives 0. The cap handles a colour larger than its alpha: 200 at alpha
            // 100 would give 510.
            _pixels[i + c] = a == 0 ? 0 : uint8_t(std::min(255u, (_pixels[i + c] * 255 + a / 2) / a));
        }
    }
}

} // namespace plat
