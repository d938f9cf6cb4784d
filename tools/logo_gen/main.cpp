// Writes the game's logo (assets/ui/logo.png, which the title screen shows) and the desktop icon in the
// sizes a desktop asks for (<icons>/<n>x<n>/apps/quillvarton.png), rasterised from our own SVG. Every run
// writes the same bytes.
//
//     logo_gen <asset folder> <icon folder>

#include <cstdio>
#include <filesystem>
#include <string>

#include "logo_art.h"
#include "platform/image/svg.h"

namespace {

// The logo is drawn 250 px high on the title screen; it is stored at twice that, for large screens.
constexpr int LOGO_WIDTH = 1600, LOGO_HEIGHT = 500;
constexpr int ICON_SIZES[] = {48, 128, 256};

bool render(const std::string& svg, plat::Vec2i size, const std::string& path) {
    std::string error;
    std::optional<plat::Image> image = plat::Svg::rasterize_to_size(svg, size, &error);
    if (!image) {
        std::fprintf(stderr, "logo_gen: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    // Written beside its place and renamed over it, so a reader never sees half a file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string temp = path + ".part";
    std::error_code ec;
    if (image->save_png(temp))
        std::filesystem::rename(temp, path, ec);
    else
        ec = std::make_error_code(std::errc::io_error);
    if (!ec) return true;
    std::fprintf(stderr, "logo_gen: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: logo_gen <asset folder> <icon folder>\n");
        return 2;
    }
    const std::string assets = argv[1], icons = argv[2];
    bool ok = render(logo::logo_svg(), {LOGO_WIDTH, LOGO_HEIGHT}, assets + "/ui/logo.png");
    for (int size : ICON_SIZES) {
        std::string dir = icons + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        ok &= render(logo::icon_svg(), {size, size}, dir + "/quillvarton.png");
    }
    return ok ? 0 : 1;
}
