/*
 * Shows a team's stock by switching ready-made pieces on and off. setup builds every log and lump
 * once and stores their pointers; refresh changes only their visibility, and the two counters read
 * that visibility back. Before setup the pointers are null, so refresh does nothing and the
 * counters return 0.
 */
#include "world/stockpile.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/defs.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

void Stockpile::setup(int team_id, Vec3 position) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    set_position(position);
    Meshes::part(this, Meshes::cylinder(10), Mats::solid(Color::hex("8f8478")), Vec3(0.0f, 0.05f, 0.0f),
                 Vec3(2.2f, 0.1f, 2.2f));
    const std::shared_ptr<const plat::StandardMaterial> wood = Mats::solid(Color::hex("8a5a32"), true);
    const std::shared_ptr<const plat::StandardMaterial> ore = Mats::solid(Color::hex("7d7a8a"), true);
    for (int i = 0; i < SHOWN; ++i) {
        // Ten pieces fill rows of 4, 4 and 2. Piece 9 is row 2, column 1, so its log lies at
        // height 0.8 and z -0.19.
        const float row = float(i / 4);
        const float col = float(i % 4);
        // Rows of four logs lying along x.
        _logs[size_t(i)] = Meshes::part(this, Meshes::cylinder(7), wood,
                                        Vec3(-0.45f, 0.2f + 0.3f * row, -0.55f + 0.36f * col),
                                        Vec3(0.3f, 0.9f, 0.3f), Vec3(0.0f, 0.0f, plat::deg_to_rad(90.0f)));
        // A step of 2.4 radians, about 137 degrees, spreads successive lumps round the heap
        // instead of lining them up.
        const float a = 2.4f * float(i);
        _ore[size_t(i)] = Meshes::part(
            this, Meshes::sphere(6, 4), ore,
            Vec3(0.5f + 0.18f * (row + 1.0f) * std::cos(a), 0.18f + 0.22f * row, 0.4f * std::sin(a)),
            Vec3(0.38f, 0.3f, 0.36f));
    }
    // Starts empty: no piece is visible until the first refresh with real stock.
    refresh(0, 0);
}

void Stockpile::refresh(int wood, int ore) {
    for (int i = 0; i < SHOWN; ++i) {
        // Compares with the index, so a count above SHOWN shows all the logs and a negative one
        // shows none.
        if (_logs[size_t(i)]) _logs[size_t(i)]->set_visible(i < wood);
        if (_ore[size_t(i)]) _ore[size_t(i)]->set_visible(i < ore);
    }
}

int Stockpile::logs_shown() const {
    return int(std::count_if(_logs.begin(), _logs.end(),
                             [](const plat::MeshInstance3D* m) { return m && m->is_visible(); }));
}

int Stockpile::ore_shown() const {
    return int(std::count_if(_ore.begin(), _ore.end(),
                             [](const plat::MeshInstance3D* m) { return m && m->is_visible(); }));
}
