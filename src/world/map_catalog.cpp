/*
 * Holds the definitions of the built-in maps and answers questions about them by id. Small helpers
 * shape points, areas and colours into dictionary values, one function per map puts them together,
 * and a table built on first use keeps the results. Lookups go through find_def. Apart from has,
 * the public calls fall back to the first map when an id is unknown. build passes the definition
 * on to the map generator.
 */
#include "world/map_catalog.h"

#include "world/map_gen.h"

#include <algorithm>
#include <initializer_list>

using plat::Array;
using plat::Dict;
using plat::Value;
using plat::Vec2;

namespace {

Value pt(float x, float y) {
    return Vec2(x, y);
}

// The radius is in cells, like the centre, and goes under "r".
Value disc(float x, float y, double r) {
    return Dict{{"c", pt(x, y)}, {"r", r}};
}

// A disc with one more number, "d", beside its centre and radius.
Value cluster(float x, float y, double r, double d) {
    return Dict{{"c", pt(x, y)}, {"r", r}, {"d", d}};
}

// An area given by its first cell and its size, both in whole cells. It can stand in the same list
// as discs, as "hills" shows: the reader has to tell them apart by their keys, "rect" against "c"
// and "r".
Value rect(int x, int y, int w, int h) {
    return Dict{{"rect", Array{x, y, w, h}}};
}

// The maps below use just the four type names that Landmarks::draw knows; with any other name it
// draws nothing.
Value landmark(const char* type, float x, float y) {
    return Dict{{"t", type}, {"c", pt(x, y)}};
}

// Taking Vec2 values lets the maps write bare pairs such as {16, 18}. Their order is kept, so the
// list reads as a line from the first point to the last.
Value path(std::initializer_list<Vec2> points) {
    Array a;
    for (Vec2 p : points) a.push_back(p);
    return a;
}

// Hex colours without a leading #. All five parameters have the same type, so two swapped
// arguments compile without complaint; keep to the order grass, grass2, dirt, water, floor.
Value theme(const char* grass, const char* grass2, const char* dirt, const char* water, const char* floor) {
    return Dict{{"grass", grass}, {"grass2", grass2}, {"dirt", dirt}, {"water", water}, {"floor", floor}};
}

// All x values lie in the left half, up to 33.5, the middle of 67 columns. For landmarks,
// Landmarks::build adds the twin at 66 - x: the ruin at 19.5 stands at 46.5 too. N_ marks a text
// for translation but leaves it as it is, so the stored definition doesn't depend on the language.
Dict meadow() {
    return Dict{
        {"id", "meadow"},
        {"title", N_("Glimmerwiesen")},
        {"desc", N_("Zwei Hügel mit Außenposten, ein Bach mit Brücken und Furten.")},
        {"seed", 1337},
        {"theme", theme("68a84a", "4f8f3c", "caa36c", "3d8fd1", "9a949b")},
        {"w", 67},
        {"h", 36},
        {"teams", 2},
        {"river", Dict{{"width", 1.6}, {"amp", 0.6}, {"freq", 0.38}}},
        {"fords", Array{disc(33, 12.5f, 2.3), disc(33, 24, 2.3)}},
        {"hills", Array{disc(24, 9, 4.6), disc(24.5f, 27.5f, 4.2)}},
        {"outposts", Array{pt(24, 9)}},
        {"paths", Array{path({{16, 18}, {22, 18}, {27, 19}, {33.5f, 18}}),
                        path({{22, 18}, {25, 12}, {28, 7}, {33.5f, 6.5f}}),
                        path({{22, 18}, {25, 24}, {28, 29}, {33.5f, 29.5f}})}},
        {"forests", Array{cluster(19, 5, 3.5, 0.85), cluster(7, 4, 4.5, 0.9), cluster(7, 31, 4.5, 0.9),
                          cluster(26, 3, 2.8, 0.75), cluster(27, 33, 2.8, 0.75), cluster(29, 13, 1.8, 0.7),
                          cluster(29, 23, 1.8, 0.7), cluster(20, 32, 2.0, 0.75)}},
        {"ores", Array{cluster(18, 31, 1.8, 0.85), cluster(20.5f, 10, 1.0, 0.8)}},
        {"boulders", Array{cluster(25, 21, 1.0, 0.6), cluster(21, 14, 0.9, 0.6)}},
        {"shrines", Array{pt(30, 15), pt(24, 28)}},
        {"landmarks", Array{landmark("ruin", 19.5f, 15.0f), landmark("camp", 19.0f, 22.5f),
                            landmark("menhir", 29.0f, 21.0f), landmark("pond", 28.5f, 30.5f)}},
    };
}

// Lake and island share the centre (33, 18), which leaves a ring of water 3.4 cells wide. North of
// the island it runs from y = 12 to 15.4, and the ford there covers 12.3 to 16.1; the southern one
// matches it. A new radius for the lake or the island therefore needs new fords, or the shrine at
// (33, 18) may be cut off.
Dict twin() {
    return Dict{
        {"id", "twin"},
        {"title", N_("Kratersee")},
        {"desc", N_("Ein Kratersee mit Furten zur Splitter-Insel, Außenposten auf den Nordhügeln.")},
        {"seed", 271},
        {"theme", theme("5ea463", "468a50", "bfa07a", "3a83c8", "969ba1")},
        {"w", 67},
        {"h", 36},
        {"teams", 2},
        {"river", Dict{{"width", 1.2}, {"amp", 0.4}, {"freq", 0.5}}},
        {"lakes", Array{disc(33, 18, 6.0)}},
        {"islands", Array{disc(33, 18, 2.6)}},
        {"fords", Array{disc(33, 14.2f, 1.9), disc(33, 21.8f, 1.9)}},
        {"hills", Array{disc(25, 8, 4.0), disc(25, 28, 4.0)}},
        {"outposts", Array{pt(25, 8)}},
        {"paths",
         Array{path({{16, 18}, {21, 15}, {26, 7}, {33.5f, 6}}),
               path({{16, 18}, {21, 21}, {26, 29}, {33.5f, 30}}), path({{16, 18}, {24, 18}, {33.5f, 18}})}},
        {"forests", Array{cluster(20, 4, 3.5, 0.85), cluster(20, 32, 3.5, 0.85), cluster(7, 4, 4.5, 0.9),
                          cluster(7, 31, 4.5, 0.9), cluster(27, 11, 2.0, 0.7), cluster(27, 25, 2.0, 0.7),
                          cluster(30, 2, 2.0, 0.7)}},
        {"ores", Array{cluster(19, 8, 1.4, 0.85), cluster(19, 28, 1.5, 0.85)}},
        {"boulders", Array{cluster(24, 12, 0.9, 0.6), cluster(24, 24, 0.9, 0.6)}},
        {"shrines", Array{pt(33, 18), pt(25, 28)}},
        {"landmarks", Array{landmark("ruin", 20.0f, 12.0f), landmark("camp", 20.5f, 24.0f),
                            landmark("menhir", 29.0f, 16.0f)}},
    };
}

Dict canyon() {
    return Dict{
        {"id", "canyon"},
        {"title", N_("Funkenschlucht")},
        {"desc", N_("Zwei Felsgrate mit Außenposten über dem Tal. Wer oben steht, schießt weiter.")},
        {"seed", 99},
        {"theme", theme("98ad55", "7d9443", "d6ae74", "4a93c4", "a1968d")},
        {"w", 67},
        {"h", 36},
        {"teams", 2},
        {"lakes", Array{disc(33, 18, 1.8)}},
        {"fords", Array{disc(33, 18, 2.2)}},
        {"hills", Array{rect(20, 7, 14, 6), rect(20, 24, 14, 6)}},
        {"outposts", Array{pt(33, 9), pt(33, 27)}},
        {"paths",
         Array{path({{16, 18}, {31, 18}}), path({{16, 18}, {17.5f, 13}, {18, 6}, {24, 4}, {33.5f, 4}}),
               path({{16, 18}, {17.5f, 23}, {18, 30}, {24, 32}, {33.5f, 32}}),
               path({{24, 18}, {27, 14}, {30, 10.5f}, {33.5f, 10}}),
               path({{24, 18}, {27, 22}, {30, 25.5f}, {33.5f, 26}}), path({{28, 4}, {29.5f, 9}}),
               path({{28, 32}, {29.5f, 27}})}},
        {"forests", Array{cluster(26, 5, 2.0, 0.7), cluster(26, 31, 2.0, 0.7), cluster(7, 4, 4.5, 0.9),
                          cluster(7, 31, 4.5, 0.9), cluster(20, 2, 2.5, 0.8), cluster(20, 34, 2.5, 0.8),
                          cluster(23, 9.5f, 1.6, 0.7), cluster(23, 26.5f, 1.6, 0.7),
                          cluster(20.5f, 14.5f, 1.3, 0.8), cluster(20.5f, 21.5f, 1.3, 0.8)}},
        {"ores", Array{cluster(30, 15, 1.2, 0.85), cluster(30, 21, 1.2, 0.85), cluster(18, 29, 1.0, 0.85),
                       cluster(18, 7.5f, 1.0, 0.85)}},
        {"boulders", Array{cluster(24, 15.5f, 0.8, 0.6), cluster(24, 20.5f, 0.8, 0.6)}},
        {"shrines", Array{pt(33, 14), pt(33, 22), pt(29, 4), pt(29, 32)}},
        {"landmarks", Array{landmark("camp", 19.0f, 15.5f), landmark("ruin", 27.0f, 20.5f),
                            landmark("menhir", 22.0f, 3.0f)}},
    };
}

// The "arena" key does more than describe the shape: MapCatalog::allows looks for it and then
// admits the arena modes only. With 59 columns the middle one is 29, where the hill and the first
// shrine lie. The pillars come in pairs mirrored over the 36 rows, as in 35 - 12 = 23.
Dict arena() {
    return Dict{
        {"id", "arena"},
        {"title", N_("Arena")},
        {"desc", N_("A walled arena with open mini castles, stone pillars for cover and a raised dais in the "
                    "middle.")},
        {"seed", 777},
        {"theme", theme("c9a46e", "b88f5a", "9c7446", "3d8fd1", "a39a8c")},
        {"w", 59},
        {"h", 36},
        {"teams", 2},
        {"arena", Dict{{"inset", 2}, {"r", 9.0}}},
        {"castle_o", pt(3, 10)},
        {"open_gates", true},
        {"hills", Array{disc(29, 18, 4.2)}},
        {"paths",
         Array{path({{17, 18}, {24.5f, 18}}), path({{20, 8}, {29.5f, 8}}), path({{20, 28}, {29.5f, 28}})}},
        {"pillars", Array{pt(21, 12), pt(21, 23), pt(25, 5), pt(25, 30), pt(19, 6), pt(19, 29)}},
        {"forests", Array{cluster(20, 3.5f, 1.6, 0.9)}},
        {"ores", Array{cluster(20, 32, 1.6, 0.9)}},
        {"shrines", Array{pt(29, 18), pt(24, 27)}},
        {"landmarks", Array{}},
    };
}

// Landmarks::build mirrors on maps of two teams only, so here both sides are written out. Many
// entries pair up to x = 66, such as the lakes at 6 and 60 or the outposts at 17 and 49; move both
// when you move one.
Dict trinity() {
    // A castle's origin cell and whether its layout is mirrored. The list has one for each of the
    // three teams.
    auto castle = [](float x, float y, bool mirror) { return Dict{{"o", pt(x, y)}, {"mirror", mirror}}; };
    return Dict{
        {"id", "trinity"},
        {"title", N_("Dreiklang")},
        {"desc", N_("Drei Burgen, ein Hügel in der Mitte: Jeder raubt das Ei des nächsten im Kreis.")},
        {"seed", 4242},
        {"theme", theme("6fae4e", "55933f", "c9a66f", "3d8fd1", "9a949b")},
        {"w", 66},
        {"h", 60},
        {"teams", 3},
        {"castles", Array{castle(2, 2, false), castle(50, 2, true), castle(24, 42, false)}},
        {"lakes", Array{disc(6, 31, 3.0), disc(60, 31, 3.0)}},
        {"hills", Array{disc(33, 26, 5.0)}},
        {"outposts", Array{pt(33, 26), pt(17, 33), pt(49, 33)}},
        {"paths", Array{path({{16, 9.5f}, {22, 11}, {28, 19}, {33, 25}}),
                        path({{49, 9.5f}, {44, 11}, {38, 19}, {33, 25}}),
                        path({{40, 49.5f}, {44, 46}, {42, 37}, {36, 30}, {33, 27}}),
                        path({{22, 11}, {18, 24}, {17, 32}}), path({{44, 11}, {48, 24}, {49, 32}}),
                        path({{17, 33}, {26, 36}, {33, 28}}), path({{49, 33}, {40, 36}, {34, 28}})}},
        {"forests", Array{cluster(8, 24, 4.5, 0.9), cluster(58, 24, 4.5, 0.9), cluster(12, 50, 4.5, 0.9),
                          cluster(54, 50, 4.5, 0.9), cluster(33, 4, 3.0, 0.8), cluster(26, 20, 2.0, 0.7),
                          cluster(40, 20, 2.0, 0.7), cluster(30, 38, 2.2, 0.75)}},
        {"ores", Array{cluster(12, 21, 1.6, 0.85), cluster(54, 21, 1.6, 0.85), cluster(20, 49, 1.6, 0.85),
                       cluster(45, 50, 1.6, 0.85), cluster(28, 31, 1.0, 0.8)}},
        {"boulders", Array{cluster(24, 30, 0.9, 0.6), cluster(42, 30, 0.9, 0.6), cluster(33, 14, 0.9, 0.6)}},
        {"shrines", Array{pt(33, 9), pt(33, 39), pt(10, 42), pt(56, 42)}},
        {"landmarks", Array{landmark("ruin", 24.0f, 24.0f), landmark("camp", 42.0f, 24.0f),
                            landmark("menhir", 33.0f, 35.0f), landmark("pond", 56.0f, 44.0f)}},
    };
}

// The id is held beside the definition so that a lookup needn't open the dictionary. It has to
// equal the "id" inside.
struct Entry {
    const char* id;
    Dict def;
};

// A local static is built on the first call and lives until the program ends, so pointers and
// references into it stay good. The first entry is also the fallback for unknown ids, so its place
// matters. Keep the array's size equal to the number of maps: a spare entry would have a null id,
// which the comparison in find_def can't take.
const std::array<Entry, 5>& catalogue() {
    static const std::array<Entry, 5> maps = {{
        {"meadow", meadow()},
        {"twin", twin()},
        {"canyon", canyon()},
        {"arena", arena()},
        {"trinity", trinity()},
    }};
    return maps;
}

const Dict* find_def(std::string_view id) {
    for (const Entry& e : catalogue()) {
        // Compares the characters, not the addresses, and case counts: "Meadow" finds nothing.
        if (id == e.id) return &e.def;
    }
    return nullptr;
}

} // namespace

// An unknown or empty id yields the meadow, never an error. A caller who must tell the difference
// asks has first.
const Dict& MapCatalog::get_def(std::string_view id) {
    const Dict* def = find_def(id);
    return def ? *def : catalogue()[0].def;
}

bool MapCatalog::has(std::string_view id) {
    return find_def(id) != nullptr;
}

// Goes through get_def as well, so an unknown id is judged as the meadow: BALL is allowed, REAPER
// is not.
bool MapCatalog::allows(std::string_view id, Defs::Mode mode) {
    const Dict& def = get_def(id);
    // Comes before the team rules, since an arena map of two teams would otherwise pass for modes
    // outside ARENA_MODES.
    if (def.has("arena")) {
        return std::find(ARENA_MODES.begin(), ARENA_MODES.end(), mode) != ARENA_MODES.end();
    }
    // A definition without "teams" counts as one for two.
    int64_t teams = def.get("teams", 2).as_int(2);
    switch (mode) {
    // With three teams REAPER is allowed while BALL and SIEGE are refused; with two it is the
    // other way round. Modes not named here run on any map that isn't an arena.
    case Defs::Mode::REAPER:
        return teams > 2;
    case Defs::Mode::BALL:
    case Defs::Mode::SIEGE:
        return teams == 2;
    default:
        return true;
    }
}

// An unknown id generates the meadow here too, so a result doesn't prove that the id exists.
std::shared_ptr<MapData> MapCatalog::build(std::string_view id) {
    return MapGen::generate(get_def(id));
}
