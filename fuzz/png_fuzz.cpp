// Feeds arbitrary bytes to the PNG decoder. An image it gives is within the size limits and has exactly
// its pixels' bytes; encoding it again decodes to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/image/image.h"
#include "seed_corpus.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::vector<plat::Bytes> corpus;
    for (plat::Vec2i size : {plat::Vec2i(1, 1), plat::Vec2i(7, 3), plat::Vec2i(16, 16)}) {
        plat::Image image = plat::Image::create(size.x, size.y);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                image.set_pixel(x, y, plat::Color{x / 16.0f, y / 16.0f, 0.5f, (x + y) % 2 ? 1.0f : 0.25f});
        corpus.push_back(image.encode_png());
    }
    write_seed_corpus(*argc, *argv, corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<plat::Image> image = plat::Image::load_png_from_memory({data, size});
    if (!image || image->is_empty()) return 0;
    if (image->width() > plat::Image::MAX_SIZE || image->height() > plat::Image::MAX_SIZE ||
        image->data_size() != size_t(image->width()) * size_t(image->height()) * 4)
        std::abort();
    std::optional<plat::Image> again = plat::Image::load_png_from_memory(image->encode_png());
    if (!again || again->width() != image->width() || again->height() != image->height() ||
        std::memcmp(again->data(), image->data(), image->data_size()) != 0)
        std::abort();
    return 0;
}
