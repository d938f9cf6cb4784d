/*
 * Builds a two-colour ramp from stops at 0 and 1.
 */
#include "platform/scene/gradient.h"

namespace plat {

Gradient Gradient::linear(Color from, Color to) {
    Gradient g;
    g.add_stop(0.0f, from);
    g.add_stop(1.0f, to);
    return g;
}

} // namespace plat
