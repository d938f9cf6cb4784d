#pragma once

#include "core/defs.h"
#include "platform/math/math.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

#include <memory>

// Where runes are carved onto a team's egg: a slab with an anvil, an engraving stone and a brazier, and
// before the stone a turning ring glyph that always shows the colour of the team egg's rune.
class RuneForge : public plat::Node3D {
public:
    RuneForge() : plat::Node3D("RuneForge") {}

    int team = 0;

    void setup(int team_id, plat::Vec3 position);
    // The glyph shows the rune's colour brightened 1.6 times, or NONE's dimmed to 0.8.
    void set_rune(Defs::Rune rune);
    // The carving effect: sound, a gold burst at the anvil and a spark in the glyph's colour.
    void strike_fx();

    Defs::Rune rune() const { return _rune; }
    plat::Color glyph_color() const;
    float glyph_yaw() const { return _glyph ? _glyph->rotation().y : 0.0f; }

    void on_frame(double delta) override;

private:
    Defs::Rune _rune = Defs::Rune::NONE;
    plat::Node3D* _glyph = nullptr;
    std::shared_ptr<plat::StandardMaterial> _glyph_mat;
    float _t = 0.0f;
};
