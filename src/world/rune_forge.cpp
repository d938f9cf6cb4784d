/*
 * Builds the forge from simple mesh parts under one node and keeps handles to the glyph's node and
 * material. setup creates both and ends with set_rune(NONE), so a rune is set after it; set_rune
 * then recolours the material, strike_fx reads that colour back, and on_frame turns the node.
 */
#include "world/rune_forge.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "game/game_services.h"

#include <algorithm>

using plat::Color;
using plat::Vec3;

void RuneForge::setup(int team_id, Vec3 position) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    set_position(position);
    Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("8f887e")), Vec3(0.0f, 0.12f, 0.0f),
                 Vec3(1.8f, 0.24f, 1.6f));
    const std::shared_ptr<const plat::StandardMaterial> iron = Mats::solid(Color::hex("3e3c44"), true);
    Meshes::part(this, Meshes::box(), iron, Vec3(0.35f, 0.45f, 0.3f), Vec3(0.45f, 0.45f, 0.35f));
    Meshes::part(this, Meshes::box(), iron, Vec3(0.35f, 0.75f, 0.3f), Vec3(0.85f, 0.18f, 0.4f));
    Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("a8a39b"), true), Vec3(-0.35f, 0.95f, -0.35f),
                 Vec3(0.9f, 1.5f, 0.3f));
    auto glyph = std::make_unique<plat::Node3D>("Glyph");
    glyph->set_position(Vec3(-0.35f, 1.05f, -0.18f));
    _glyph = add_child(std::move(glyph));
    // A copy of its own, because set_rune overwrites the albedo of this material in place.
    _glyph_mat = Mats::glow(Color::hex(Defs::RUNE_COLOR[0]), 1.0f)->duplicate_standard();
    // Stood upright, facing forward.
    Meshes::part(_glyph, Meshes::torus(16, 6, 0.7f), _glyph_mat, Vec3(0.0f), Vec3(0.6f),
                 Vec3(plat::deg_to_rad(90.0f), 0.0f, 0.0f))
        ->set_cast_shadow(false);
    Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("4a3a30")), Vec3(-0.6f, 0.35f, 0.45f),
                 Vec3(0.35f, 0.4f, 0.35f));
    Meshes::part(this, Meshes::sphere(6, 4), Mats::glow(Color::hex("ff9a3a"), 2.0f),
                 Vec3(-0.6f, 0.72f, 0.45f), Vec3(0.25f, 0.35f, 0.25f))
        ->set_cast_shadow(false);
    set_rune(Defs::Rune::NONE);
}

void RuneForge::set_rune(Defs::Rune rune) {
    const int r = int(rune);
    // The range check comes before the table lookup below, so a value outside the enum's range
    // shows as NONE instead of reading past RUNE_COLOR.
    _rune = r >= 0 && r < Defs::RUNE_COUNT ? rune : Defs::Rune::NONE;
    if (!_glyph_mat) return;
    const Color base = Color::hex(Defs::RUNE_COLOR[size_t(_rune)]);
    const float k = _rune == Defs::Rune::NONE ? 0.8f : 1.6f;
    // Channels are not clamped: 0.8 times 1.6 gives 1.28. Alpha stays 1.
    _glyph_mat->albedo = Color{base.r * k, base.g * k, base.b * k, 1.0f};
}

Color RuneForge::glyph_color() const {
    return _glyph_mat ? _glyph_mat->albedo : Color{};
}

void RuneForge::strike_fx() {
    GameServices& sv = GameServices::get();
    sv.play_at("upgrade", global_position());
    sv.fx_burst(to_global(Vec3(0.3f, 0.9f, 0.3f)), Color::hex(Defs::GOLD));
    sv.fx_magic(to_global(Vec3(-0.35f, 1.1f, -0.2f)), glyph_color());
}

void RuneForge::on_frame(double delta) {
    _t += float(delta);
    // The yaw comes from the summed time at 0.8 radians a second, one full turn in about 7.9
    // seconds.
    if (_glyph) _glyph->set_rotation(Vec3(0.0f, 0.8f * _t, 0.0f));
}
