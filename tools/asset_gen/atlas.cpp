/*
 * Turns a palette, a skin and a team into one small image of flat colours. make_atlas first fills
 * a table of 64 colours from the two tables here, the team colours in Defs and fixed values, then
 * enlarges each entry to a square of 8 x 8 pixels. The Cell enum decides which entry means what,
 * so a colour can change here without touching a mesh.
 */
#include "atlas.h"

#include "core/defs.h"

using plat::Color;

namespace gen {

namespace {

// Rows are picked by index, so their order has to match PALETTES in atlas.h, whose index
// palette_material hands to make_atlas.
struct PaletteColors {
    const char* cloth_a;
    const char* cloth_b;
    const char* cloth_c;
    const char* glow;
    const char* gem;
};

// Per palette: main and second cloth, an accent, and the colours of its weapons' glowing parts.
constexpr std::array<PaletteColors, 6> PALETTE_COLORS = {{
    {"4a3f5c", "2e2a36", "8c6d4f", "ff6a3a", "c04a4a"}, // rogue
    {"c98a3c", "5b4a3a", "e8d29a", "ffd25a", "6ad0ff"}, // engineer
    {"aeb7c4", "5a6270", "e9e2cf", "8fe4ff", "3c8ce8"}, // knight
    {"5f8a3a", "6b4f32", "d8c79a", "c6ff8a", "7fd05a"}, // ranger
    {"7a3fb0", "3a2460", "f0c86a", "ff7a1f", "b77bff"}, // mage
    {"e9e3d0", "6a8a4a", "b58a5a", "fff2a8", "7be07b"}, // druid
}};

// Per skin: skin tone, hair, and a hue nudge of the cloth (mixed toward this colour).
struct SkinColors {
    const char* skin;
    const char* hair;
    const char* tint;
    // At 0 the cloth keeps its own colour, which is why the black tint of the first skin has no
    // effect.
    float tint_amount;
};
constexpr std::array<SkinColors, 6> SKIN_COLORS = {{
    {"ffd7b5", "6b4226", "000000", 0.0f},
    {"f1c27d", "2b1d14", "3a2f5a", 0.25f},
    {"c68642", "1a1410", "8a2a2a", 0.25f},
    {"8d5524", "0e0a08", "2a5a3a", 0.3f},
    {"ffe0c8", "e8b04a", "5a8ad0", 0.25f},
    {"e0ac69", "a8321a", "d0a030", 0.3f},
}};

} // namespace

plat::Image make_atlas(int palette, int skin, int team) {
    std::array<Color, 64> cells;
    // Cells that get no colour below, such as 7 or 11 to 15, stay magenta, so a mesh that points
    // at one stands out.
    cells.fill(Color::hex("ff00ff"));
    const PaletteColors& p = PALETTE_COLORS[size_t(palette)];
    const SkinColors& s = SKIN_COLORS[size_t(skin)];
    Color tint = Color::hex(s.tint);
    // The tint reaches the three CLOTH cells alone; leather, metal, glow and gem look the same on
    // every skin.
    auto cloth = [&](const char* hex) { return Color::hex(hex).lerp(tint, s.tint_amount); };
    cells[SKIN] = Color::hex(s.skin);
    cells[SKIN_SHADE] = Color::hex(s.skin).darkened(0.15f);
    cells[HAIR] = Color::hex(s.hair);
    cells[EYE] = Color::hex("1d1022");
    cells[EYE_WHITE] = Color::hex("ffffff");
    cells[BLUSH] = Color::hex(s.skin).lerp(Color::hex("ff7a7a"), 0.45f);
    cells[MOUTH] = Color::hex("6a2a2a");
    cells[TEAM] = Color::hex(Defs::TEAM_COLOR[size_t(team)]);
    cells[TEAM_DARK] = Color::hex(Defs::TEAM_DARK[size_t(team)]);
    cells[TEAM_LIGHT] = Color::hex(Defs::TEAM_LIGHT[size_t(team)]);
    cells[CLOTH_A] = cloth(p.cloth_a);
    cells[CLOTH_B] = cloth(p.cloth_b);
    cells[CLOTH_C] = cloth(p.cloth_c);
    cells[LEATHER] = Color::hex("8b5e34");
    cells[LEATHER_DARK] = Color::hex("4a3220");
    cells[BOOT] = Color::hex("3a2a22");
    cells[METAL] = Color::hex("c5ccd8");
    cells[METAL_DARK] = Color::hex("6a717c");
    cells[GOLD] = Color::hex(Defs::GOLD);
    cells[WOOD] = Color::hex("8a5a32");
    cells[WOOD_DARK] = Color::hex("5a3b26");
    cells[WHITE] = Color::hex("f4f0e6");
    cells[STRING] = Color::hex("f0ead8");
    cells[GLOW] = Color::hex(p.glow);
    cells[GEM] = Color::hex(p.gem);
    cells[BLADE] = Color::hex("e6edf5");

    plat::Image image = plat::Image::create(64, 64);
    // Integer division finds the cell: pixel (10, 17) is in row 17 / 8 = 2 and column 10 / 8 = 1,
    // so it takes cell 2 * 8 + 1 = 17, CLOTH_B.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.set_pixel(x, y, cells[size_t((y / 8) * 8 + x / 8)]);
    return image;
}

} // namespace gen
