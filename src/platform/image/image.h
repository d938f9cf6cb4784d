#pragma once

#include "platform/math/math.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat {

// An RGBA image with 8 bits per channel, rows top to bottom, straight (not premultiplied) alpha unless
// premultiply_alpha() was called. Pixels outside the image read as transparent black and ignore writes.
class Image {
public:
    // Larger images are refused, both when created and when loaded.
    static constexpr int MAX_SIZE = 16384;
    static constexpr int64_t MAX_PIXELS = int64_t(8192) * 8192;

    Image() = default;
    // A width x height image of transparent black; an empty image when a side is not in 1..MAX_SIZE
    // or the image would have more than MAX_PIXELS.
    static Image create(int width, int height);

    // PNG only; a missing, truncated, corrupt, non-PNG or oversized file gives nothing.
    static std::optional<Image> load_png(const std::string& path);
    static std::optional<Image> load_png_from_memory(std::span<const uint8_t> bytes);
    // False when the image is empty or the file cannot be written.
    bool save_png(const std::string& path) const;
    // The PNG file's bytes; empty for an empty image.
    std::vector<uint8_t> encode_png() const;

    int width() const { return _width; }
    int height() const { return _height; }
    bool is_empty() const { return _width == 0 || _height == 0; }

    // Channels are clamped to [0, 1] and rounded to the nearest step when written.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, const Color& color);
    void fill(const Color& color);

    // Copies (no blending) src, or the size-wide rectangle of src at src_pos, with its top-left corner at
    // dest; whatever falls outside either image is skipped. src may be this image.
    void blit(const Image& src, Vec2i dest);
    void blit_rect(const Image& src, Vec2i src_pos, Vec2i size, Vec2i dest);

    // Bilinear resampling to a new size (pixel centres map onto pixel centres); an invalid size empties
    // the image. Premultiply first when transparent edges must not pick up the colour of clear pixels.
    void resize(int width, int height);
    // Turns the rows upside down (OpenGL reads pixels bottom row first).
    void flip_y();
    void premultiply_alpha();
    // Undoes premultiply_alpha(); fully transparent pixels become transparent black.
    void straighten_alpha();

    // width · height · 4 bytes, row after row.
    uint8_t* data() { return _pixels.data(); }
    const uint8_t* data() const { return _pixels.data(); }
    size_t data_size() const { return _pixels.size(); }

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace plat
