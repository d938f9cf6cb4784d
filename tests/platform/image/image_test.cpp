/*
 * Tests the RGBA byte image: creation, pixel access, copying, resizing, alpha conversion, flipping
 * and PNG reading and writing. Small images are filled with known values, put through one
 * operation and compared with results worked out by hand, either as raw bytes through px or as
 * colours through get_pixel. The file tests build paths in the test temp folder and delete what
 * they wrote there, while one gradient picture is left in the artifact folder to look at. Damaged
 * PNG data must come back as an empty optional.
 */
#include "platform/image/image.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using plat::Color;
using plat::Image;
using plat::Vec2i;

namespace {

// Only joins the path; nothing is created. The prefix keeps these names apart from other files in
// the shared temp folder.
std::string temp_path(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / ("qv_image_" + name)).string();
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads raw bytes up to the end of the file, with no whitespace skipping or newline translation. A
// file that can't be opened gives an empty vector, which the size check in the caller would catch.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Pixel (x, y) = (x, y, x + y, 255 - x) as bytes: easy to check after copies.
Image pattern(int w, int h) {
    // Dividing by 255 makes the stored byte come back as the same integer, provided x + y stays
    // within 255. The largest pattern here is 40 x 40, whose last pixel has x + y = 78.
    Image img = Image::create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y, Color{x / 255.0f, y / 255.0f, (x + y) / 255.0f, (255 - x) / 255.0f});
    }
    return img;
}

// Points at the four bytes of one pixel, without a bounds check, so x and y must lie inside the
// image. Rows are packed with no padding: in a 3-wide image, pixel (2, 1) starts at byte (1 * 3 +
// 2) * 4 = 20. Widening y first keeps the product out of int range.
const uint8_t* px(const Image& img, int x, int y) {
    return img.data() + (size_t(y) * img.width() + x) * 4;
}

TEST(Image, CreateRefusesInvalidSizes) {
    Image img = Image::create(3, 2);
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.height(), 2);
    // 3 x 2 pixels at four bytes each.
    EXPECT_EQ(img.data_size(), 24u);
    EXPECT_EQ(img.get_pixel(2, 1), (Color{0, 0, 0, 0}));

    struct Case {
        int w, h;
    };
    // The last pair goes over MAX_SIZE on neither side, so refusing it takes more than a test of
    // each side against the maximum.
    const Case bad[] = {
        {0, 5}, {5, 0}, {-1, 4}, {Image::MAX_SIZE + 1, 1}, {Image::MAX_SIZE, Image::MAX_SIZE}};
    for (const Case& c : bad) {
        Image e = Image::create(c.w, c.h);
        EXPECT_TRUE(e.is_empty()) << c.w << "x" << c.h;
        EXPECT_EQ(e.data_size(), 0u);
    }
}

TEST(Image, PixelsClampRoundAndIgnoreOutsideAccess) {
    Image img = Image::create(2, 2);
    // One channel per conversion rule: 0.5 * 255 = 127.5 rounds up to 128, 2.0 clamps to 255, -1.0
    // clamps to 0, and NaN becomes 0. NaN needs its own rule because it fails ordinary comparisons
    // and converting it to an integer is undefined.
    img.set_pixel(1, 0, Color{0.5f, 2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()});
    const uint8_t* p = px(img, 1, 0);
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 0);
    // Reading back gives the stored byte over 255, about 0.502, and not the 0.5 that was written.
    EXPECT_NEAR(img.get_pixel(1, 0).r, 128 / 255.0f, 1e-6f);

    // One step past each of the four edges. An unchecked (2, 0) would land on pixel (0, 1) in the
    // packed rows, and (0, 2) would lie beyond the buffer.
    for (Vec2i out : {Vec2i(-1, 0), Vec2i(0, -1), Vec2i(2, 0), Vec2i(0, 2)}) {
        img.set_pixel(out.x, out.y, Color{1, 1, 1, 1});
        EXPECT_EQ(img.get_pixel(out.x, out.y), (Color{0, 0, 0, 0}));
    }
    EXPECT_EQ(img.get_pixel(0, 0), (Color{0, 0, 0, 0}));

    // Six hex digits carry no alpha, so the colour must come out opaque, as the ff at the end of
    // the expected text shows.
    img.fill(Color::hex("8a5a2b"));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) EXPECT_EQ(img.get_pixel(x, y).to_hex(true), "8a5a2bff");
    }
}

TEST(Image, BlitClipsOnBothSides) {
    // first and last are the inclusive corners of the area that must change, and shift is dest
    // minus src_pos. In the second case a 4 x 4 source at (-2, -1) covers x -2..1 and y -1..2,
    // leaving (0, 0) to (1, 2), where destination (0, 0) shows source (2, 1). In the last case
    // only source pixel (0, 0) exists inside the rectangle, and it lands one step in from dest, at
    // (4, 4).
    struct Case {
        Vec2i src_pos, size, dest;
        // The destination rectangle that must receive source pixel (dest - shift).
        Vec2i first, last, shift;
    };
    const Case cases[] = {
        {{0, 0}, {4, 4}, {1, 1}, {1, 1}, {4, 4}, {1, 1}},     // whole source, fits
        {{0, 0}, {4, 4}, {-2, -1}, {0, 0}, {1, 2}, {-2, -1}}, // hangs off the top left
        {{0, 0}, {4, 4}, {4, 5}, {4, 5}, {5, 5}, {4, 5}},     // hangs off the bottom right
        {{2, 1}, {10, 10}, {0, 0}, {0, 0}, {1, 2}, {-2, -1}}, // source rect larger than the source
        {{-1, -1}, {2, 2}, {3, 3}, {4, 4}, {4, 4}, {4, 4}},   // source rect starts outside
    };
    Image src = pattern(4, 4);
    for (const Case& c : cases) {
        Image dst = Image::create(6, 6);
        dst.fill(Color{0, 0, 0, 0});
        dst.blit_rect(src, c.src_pos, c.size, c.dest);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                bool inside = x >= c.first.x && y >= c.first.y && x <= c.last.x && y <= c.last.y;
                // Pixels outside the expected area must still hold the clear fill, so a copy that
                // writes too much fails as surely as one that writes too little.
                Color want = inside ? src.get_pixel(x - c.shift.x, y - c.shift.y) : Color{0, 0, 0, 0};
                ASSERT_EQ(dst.get_pixel(x, y), want)
                    << "case dest " << c.dest.x << "," << c.dest.y << " at " << x << "," << y;
            }
        }
    }
    Image dst = Image::create(2, 2);
    dst.blit(src, Vec2i(100, -100)); // entirely outside: nothing happens
    EXPECT_EQ(dst.get_pixel(0, 0), (Color{0, 0, 0, 0}));
}

TEST(Image, BlitOntoItselfCopiesTheOriginal) {
    Image img = pattern(5, 1);
    // Source and destination overlap by three pixels. The reds 0 1 2 3 4 must become 0 0 1 2 3; a
    // plain left-to-right copy would read pixels it had just overwritten and smear 0 along the
    // row.
    img.blit_rect(img, Vec2i(0, 0), Vec2i(4, 1), Vec2i(1, 0));
    EXPECT_EQ(px(img, 0, 0)[0], 0);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(px(img, x, 0)[0], x - 1) << x;
}

TEST(Image, ResizeIsBilinearBetweenPixelCentres) {
    Image img = Image::create(2, 1);
    img.set_pixel(0, 0, Color{0, 0, 0, 1});
    img.set_pixel(1, 0, Color{1, 1, 1, 1});
    img.resize(4, 1);
    ASSERT_EQ(img.width(), 4);
    // Centres of the new pixels sit at source x = -0.25, 0.25, 0.75, 1.25 (edges clamp).
    const int want[] = {0, 64, 191, 255};
    // Blending 0 and 255 at a quarter gives 63.75, stored as 64, and at three quarters 191.25,
    // stored as 191. The outer two samples fall beyond the end centres and take the end pixels
    // unchanged.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px(img, x, 0)[0], want[x]) << x;
    EXPECT_EQ(px(img, 2, 0)[3], 255);

    Image down = Image::create(4, 2);
    down.set_pixel(1, 0, Color{1, 0, 0, 1});
    down.set_pixel(2, 1, Color{1, 0, 0, 1});
    down.resize(2, 1); // each output pixel samples the centre of a 2x2 block
    // Output pixel 0 samples source (0.5, 0.5), the corner shared by four pixels of which one is
    // red: 255 / 4 = 63.75, stored as 64. Output pixel 1 samples (2.5, 0.5) and meets one red
    // pixel as well.
    EXPECT_EQ(px(down, 0, 0)[0], 64);
    EXPECT_EQ(px(down, 1, 0)[0], 64);

    Image flat = Image::create(3, 3);
    flat.fill(Color::hex("336699cc"));
    // With one colour everywhere the blend weights must cancel out, so a drift of a single step in
    // a channel shows up here.
    flat.resize(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) ASSERT_EQ(flat.get_pixel(x, y).to_hex(true), "336699cc");
    }

    // A size that can't exist empties the image instead of leaving the old pixels in place.
    flat.resize(0, 3);
    EXPECT_TRUE(flat.is_empty());
}

TEST(Image, PremultiplyStraightenAndFlip) {
    Image img = Image::create(3, 2);
    // Half alpha, zero alpha and full alpha, written straight into the first row. Premultiplying
    // 200 at alpha 128 gives 200 * 128 / 255 = 100.4, stored as 100.
    const uint8_t before[3][4] = {{200, 100, 50, 128}, {255, 255, 255, 0}, {10, 20, 30, 255}};
    for (int x = 0; x < 3; ++x) std::copy(before[x], before[x] + 4, img.data() + x * 4);
    img.premultiply_alpha();
    const uint8_t pre[3][4] = {{100, 50, 25, 128}, {0, 0, 0, 0}, {10, 20, 30, 255}};
    for (int x = 0; x < 3; ++x) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(px(img, x, 0)[c], pre[x][c]) << x << " " << c;
    }
    img.straighten_alpha();
    // The round trip loses precision: 100 * 255 / 128 = 199.2 gives 199, not the original 200. At
    // alpha 0 the colour is already gone and stays 0, so that pixel must not be divided by its
    // alpha.
    const uint8_t back[3][4] = {{199, 100, 50, 128}, {0, 0, 0, 0}, {10, 20, 30, 255}};
    for (int x = 0; x < 3; ++x) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(px(img, x, 0)[c], back[x][c]) << x << " " << c;
    }

    Image tall = pattern(2, 3);
    tall.flip_y();
    // Green holds the row number in the pattern, so after the flip row y must hold 2 - y; the
    // middle row of the three stays put.
    for (int y = 0; y < 3; ++y) EXPECT_EQ(px(tall, 1, y)[1], 2 - y);
}

TEST(Image, PngRoundTripIsExact) {
    Image img = pattern(37, 23);
    std::string path = temp_path("round_trip.png");
    ASSERT_TRUE(img.save_png(path));
    std::optional<Image> loaded = Image::load_png(path);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->width(), 37);
    ASSERT_EQ(loaded->height(), 23);
    // Compares whole buffers, so alpha, which varies with x in the pattern, must survive the file
    // as exactly as the colours do.
    EXPECT_EQ(std::vector<uint8_t>(loaded->data(), loaded->data() + loaded->data_size()),
              std::vector<uint8_t>(img.data(), img.data() + img.data_size()));
    std::remove(path.c_str());

    // Something a person can look at: four by four colours blended smoothly by the resize.
    Image small = Image::create(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) small.set_pixel(x, y, Color{x / 3.0f, y / 3.0f, 1.0f - x / 3.0f, 1.0f});
    }
    // Enlarges 32 times, so blending between neighbouring colours is plain to see.
    small.resize(128, 128);
    EXPECT_TRUE(small.save_png(std::string(QV_ARTIFACT_DIR) + "/image_gradient.png"));
}

TEST(Image, LoadsGreyPngAsRgba) {
    std::string path = temp_path("grey.png");
    const uint8_t grey[2] = {51, 255};
    // Writes one channel per pixel with a row stride of 2 bytes; stbi_write_png returns 0 on
    // failure. On loading, grey 51 (hex 33) must be repeated in red, green and blue, with alpha
    // filled in as 255.
    ASSERT_NE(stbi_write_png(path.c_str(), 2, 1, 1, grey, 2), 0);
    std::optional<Image> loaded = Image::load_png(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->get_pixel(0, 0).to_hex(true), "333333ff");
    EXPECT_EQ(loaded->get_pixel(1, 0).to_hex(true), "ffffffff");
    std::remove(path.c_str());
}

TEST(Image, BadFilesFailCleanly) {
    EXPECT_FALSE(Image::load_png(temp_path("does_not_exist.png")).has_value());
    EXPECT_FALSE(Image::load_png(testing::TempDir()).has_value()); // a folder
    // A named pipe with no writer is refused at once instead of waited on.
    const std::string pipe = temp_path("pipe.png");
    // mkfifo fails if the path exists, so a pipe left behind by an interrupted run has to go
    // first.
    std::remove(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_FALSE(Image::load_png(pipe).has_value());
    std::remove(pipe.c_str());
    EXPECT_FALSE(Image().save_png(temp_path("empty.png")));
    // Saving does not create the folder in the path; it reports failure.
    EXPECT_FALSE(pattern(2, 2).save_png(temp_path("no_such_dir/x.png")));

    std::string good_path = temp_path("good.png");
    ASSERT_TRUE(pattern(40, 40).save_png(good_path));
    std::vector<uint8_t> good = read_bytes(good_path);
    std::remove(good_path.c_str());
    // The edits below use fixed offsets up to byte 41 and leave the last 12 bytes alone, so the
    // file has to be longer than both together.
    ASSERT_GT(good.size(), 60u);

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});                                                                 // empty
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 8));               // signature only
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)); // truncated
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
    bad.push_back(text);
    std::vector<uint8_t> corrupt = good;
    // Byte 41 follows the 8-byte signature, the 25-byte header chunk and the 8-byte length and
    // name of the next chunk. The 12 bytes spared at the end are the closing chunk, so the outer
    // structure stays readable and the fault lies within.
    for (size_t i = 41; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a; // scramble the compressed data
    bad.push_back(corrupt);
    std::vector<uint8_t> huge = good;
    // IHDR width and height (big-endian at bytes 16 and 20) forged to 100000 x 100000.
    const uint8_t big[4] = {0x00, 0x01, 0x86, 0xa0};
    // 0x000186a0 is 65536 + 34464 = 100000. The pixel data still belongs to a 40 x 40 picture, so
    // the header claims far more than the file can fill.
    for (size_t i = 0; i < 4; ++i) huge[16 + i] = huge[20 + i] = big[i];
    bad.push_back(huge);

    // Each buffer goes through both entry points, from memory and from a file, and both must
    // refuse it.
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(Image::load_png_from_memory(bad[i]).has_value()) << "case " << i;
        std::string path = temp_path("bad" + std::to_string(i) + ".png");
        write_bytes(path, bad[i]);
        EXPECT_FALSE(Image::load_png(path).has_value()) << "file case " << i;
        std::remove(path.c_str());
    }
}

} // namespace

// A 1x1 picture whose two pixel chunks inflate far past one pixel: once it made the decoder ask for 2 GB.
TEST(Image, PixelDataThatInflatesPastTheHeaderSizeIsRefused) {
    const std::vector<uint8_t> png = {
        0x89, 0x50, 0x4e, 0x47, 0xd,  0xa,  0x1a, 0xa,  0x0,  0x0,  0x0,  0xd,  0x49, 0x48, 0x44,
        0x52, 0x0,  0x0,  0x0,  0x1,  0x0,  0x0,  0x0,  0x1,  0x8,  0x6,  0x0,  0x0,  0x0,  0x1f,
        0x15, 0xc4, 0x89, 0x0,  0x0,  0x0,  0xd,  0x49, 0x44, 0x41, 0x54, 0x78, 0x5e, 0x63, 0x60,
        0x60, 0x68, 0x70, 0x0,  0x0,  0x6c, 0x0,  0x1,  0x45, 0x0,  0xc1, 0xfe, 0x10, 0x45, 0x0,
        0x0,  0xd,  0x49, 0x44, 0x41, 0x54, 0x78, 0x5e, 0x63, 0x60, 0x60, 0x68, 0x70, 0x0,  0x0,
        0x1,  0xc1, 0x60, 0xfe, 0x10, 0x0,  0x49, 0x45, 0x4e, 0x44, 0x42};
    EXPECT_FALSE(Image::load_png_from_memory(png).has_value());
    // A pixel chunk after the end of the pixel data that states more bytes than the file holds: the decoder
    // took memory for its stated length.
    const std::vector<uint8_t> long_chunk = {
        0x89, 0x50, 0x4e, 0x47, 0xd,  0xa,  0x1a, 0xa,  0x0,  0x0,  0x0,  0xd,  0x49, 0x48, 0x44,
        0x52, 0x0,  0x0,  0x0,  0x1,  0x0,  0x0,  0x0,  0x1,  0x8,  0x6,  0x0,  0x0,  0x0,  0x1f,
        0x15, 0xc4, 0x89, 0x0,  0x0,  0x0,  0xd,  0x49, 0x44, 0x41, 0x54, 0x78, 0x5e, 0x63, 0x60,
        0x60, 0x68, 0x91, 0xfc, 0x0,  0x0,  0x0,  0x0,  0x0,  0x0,  0x0,  0xff, 0x49, 0x44, 0x41,
        0x54, 0xc1, 0x49, 0x44, 0x41, 0x54, 0xfe, 0x10, 0xac, 0xa1, 0x0,  0x0,  0x0,  0x0,  0x49,
        0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x8a};
    EXPECT_FALSE(Image::load_png_from_memory(long_chunk).has_value());
    // The same, its chunk cut off after the stated length and name.
    const std::vector<uint8_t> cut_chunk = {
        0x89, 0x50, 0x4e, 0x47, 0xd,  0xa,  0x1a, 0xa,  0x0,  0x0,  0x0,  0xd,  0x49, 0x48, 0x44, 0x52,
        0x0,  0x0,  0x0,  0x1,  0x0,  0x0,  0x0,  0x1,  0x8,  0x6,  0x0,  0x0,  0x0,  0x1f, 0x15, 0xc4,
        0x89, 0x0,  0x0,  0x0,  0xd,  0x49, 0x44, 0x41, 0x54, 0x78, 0x5e, 0x63, 0x60, 0x60, 0x68, 0x70,
        0xc4, 0x1,  0xc1, 0x0,  0x89, 0x50, 0x0,  0x4e, 0x47, 0x89, 0x5d, 0x0,  0x0,  0xd,  0x49, 0x44,
        0x41, 0x54, 0x78, 0x5e, 0x4e};
    EXPECT_FALSE(Image::load_png_from_memory(cut_chunk).has_value());
    // A real picture of that size still loads.
    Image one = Image::create(1, 1);
    one.set_pixel(0, 0, plat::Color{1, 0, 0, 1});
    const std::vector<uint8_t> good = one.encode_png();
    // Guards against a loader that passes the three checks above simply by refusing each 1 x 1
    // picture.
    ASSERT_TRUE(Image::load_png_from_memory(good).has_value());
}
