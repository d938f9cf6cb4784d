#pragma once

#include <memory>

#include "platform/math/math.h"
#include "platform/scene/standard_material.h"

// The few material kinds the game's procedural objects are drawn with, each cached by its arguments and
// shared immutably: colours that agree to 8 bits per channel and reals that agree to two decimals share
// one material (drawn with the first request's exact values). A user that animates a material works on
// its own duplicate.
struct Mats {
    using MatPtr = std::shared_ptr<const plat::StandardMaterial>;

    // How far the outline pass pushes every vertex out along its normal, in the mesh's own units.
    static constexpr float OUTLINE_GROW = 0.035f;

    // Opaque toon-lit colour; when outlined, the shared outline is drawn as its second pass.
    static MatPtr solid(plat::Color color, bool outlined = false);
    // Colour from the vertex colours, toon-lit or with soft wrap-around light.
    static MatPtr vertex(bool toon = true);
    // The ink outline: an unlit hull grown along the normals with its front faces culled.
    static MatPtr outline();
    // Unlit colour times energy (channels may exceed 1); below alpha 1 blended and drawn from both sides.
    static MatPtr glow(plat::Color color, float energy = 1.6f, float alpha = 1.0f);
    // Unlit see-through colour at its own alpha, both sides; drawn over everything with no_depth.
    static MatPtr ghost(plat::Color color, bool no_depth = false);
    // Unlit pure white, for the hit flash.
    static MatPtr flash();
    // Glossy see-through ice with bright rims.
    static MatPtr ice();
    // Unlit, blended colour from the particle (vertex) colours; additive when asked.
    static MatPtr particle(bool additive = false);

    // Forgets every cached material; materials handed out stay valid for their holders.
    static void clear_cache();
};
