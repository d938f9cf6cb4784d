#pragma once

#include <memory>
#include <string>

#include "platform/image/image.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

namespace gen {

// The builders of the model pack; each returns the scene root to export.
std::unique_ptr<plat::Node3D> build_figure(const std::string& name);
// The skinned body of a figure, for the figure files and (as a stand-in) the animation files.
void add_figure_body(plat::Node3D& skeleton, const std::string& name);
std::unique_ptr<plat::Node3D> build_animation_file(const std::string& name);
std::unique_ptr<plat::Node3D> build_weapon(const std::string& item);
// The castle tower ("red" or "blue") and the nature models.
std::unique_ptr<plat::Node3D> build_tower(bool red);
std::unique_ptr<plat::Node3D> build_nature(const std::string& model);
plat::Image make_forest_texture();

// The material a pack file carries: its palette's base atlas (skin 0, team 0), toon-lit.
std::shared_ptr<plat::StandardMaterial> palette_material(const std::string& palette);

} // namespace gen
