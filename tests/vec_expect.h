#pragma once

#include "platform/math/math.h"

#include <gtest/gtest.h>

// Expects two vectors to agree component by component within eps.
inline void expect_vec_near(plat::Vec3 a, plat::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
