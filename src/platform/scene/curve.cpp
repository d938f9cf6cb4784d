/*
 * Makes a curve from two points, one at each end.
 */
#include "platform/scene/curve.h"

namespace plat {

Curve Curve::linear(float from, float to) {
    Curve c;
    c.add_point(0.0f, from);
    c.add_point(1.0f, to);
    return c;
}

} // namespace plat
