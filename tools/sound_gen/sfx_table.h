#pragma once

#include <vector>

#include "fluid_renderer.h"
#include "sound.h"

namespace snd {

// What a recipe may use besides the synthesiser: the sound font, for the few sounds a real instrument
// makes best (the whistle, fanfares, horn calls).
struct SfxContext {
    FluidRenderer& font;
};

// One sound effect: the name the game plays it by, what it is meant to sound like, and how it is made.
struct SfxEntry {
    const char* name;
    const char* sound;
    Buffer (*make)(SfxContext&);
};

// Every effect of the game, in the order of the game's sound list.
const std::vector<SfxEntry>& sfx_table();

} // namespace snd
