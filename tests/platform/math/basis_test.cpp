/*
 * Checks rotations, scales and full transforms, mostly by reaching the same result along two
 * routes and comparing them within a tolerance. Basis is tested first, since the Transform3D tests
 * build their rotations and scales from it. The expected values rest on shared conventions:
 * products apply their right-hand factor first, a positive yaw turns +Z toward +X, and looking at
 * a target points -Z at it.
 */
#include "platform/math/math.h"
#include "vec_expect.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

// The matrix is indexed by column, so each step compares the images of one axis under the two
// bases.
void expect_basis_near(const Basis& a, const Basis& b, float eps = 1e-5f) {
    for (int c = 0; c < 3; ++c) expect_vec_near(Vec3(a.m[c]), Vec3(b.m[c]), eps);
}

const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

TEST(Basis, EulerAppliesZThenXThenY) {
    const Vec3 angles[] = {Vec3(0.3f, -1.2f, 2.5f), Vec3(-1.0f, 3.0f, -0.2f), Vec3(1.5f, 0.1f, 0.0f)};
    for (Vec3 e : angles) {
        // The rightmost factor acts on a vector first, which is why the Z rotation is written
        // last.
        Basis composed =
            Basis::from_axis_angle(Y, e.y) * Basis::from_axis_angle(X, e.x) * Basis::from_axis_angle(Z, e.z);
        expect_basis_near(Basis::from_euler(e), composed);
    }
    // Pitch, then yaw: pitching +Z down by +x (toward −Y) and then yawing a quarter turn points it along +X.
    expect_vec_near(Basis::from_euler(Vec3(PI / 4, PI / 2, 0)).xform(Z), Vec3(0.70710678f, -0.70710678f, 0),
                    1e-5f);
}

TEST(Basis, EulerRoundTrips) {
    const Vec3 angles[] = {
        Vec3(0, 0, 0),           Vec3(0.5f, 0, 0),         Vec3(0, 2.0f, 0),        Vec3(0, 0, -1.0f),
        Vec3(0.4f, -2.9f, 1.3f), Vec3(-1.2f, 3.1f, -3.1f), Vec3(1.5f, 0.7f, -0.3f), Vec3(-1.55f, -0.5f, 2.0f),
    };
    for (Vec3 e : angles) {
        Vec3 got = Basis::from_euler(e).get_euler();
        // Getting the same angles back needs x strictly between -PI/2 and PI/2, and y and z within
        // half a turn. The tolerance is wider because x values such as -1.55 come close to the
        // limit, where y and z are poorly determined.
        expect_vec_near(got, e, 2e-4f);
    }
    // At gimbal lock the angles are not unique, but the rotation must survive.
    for (Vec3 e : {Vec3(PI / 2, 0.4f, 0.3f), Vec3(-PI / 2, -1.0f, 2.0f)}) {
        Basis b = Basis::from_euler(e);
        expect_basis_near(Basis::from_euler(b.get_euler()), b, 1e-4f);
        // Only y and z trade off against each other at gimbal lock, so the pitch itself must still
        // come back.
        EXPECT_NEAR(b.get_euler().x, e.x, 1e-3f);
    }
}

TEST(Basis, InverseTransposeRotateAndScale) {
    Basis r = Basis::from_euler(Vec3(0.3f, 1.1f, -0.7f));
    expect_basis_near(r * r.inverse(), Basis());
    // The transpose equals the inverse only while the basis is a pure rotation. The scaled basis
    // below needs the real inverse.
    expect_basis_near(r.transposed(), r.inverse());

    Basis s = r.scaled(Vec3(2, 3, 0.5f));
    expect_vec_near(s.get_scale(), Vec3(2, 3, 0.5f), 1e-5f);
    // The scale acts before the rotation, so it stretches the basis's own axes. Their lengths
    // become 2, 3 and 0.5 while their directions stay, which lets orthonormalized() recover r.
    expect_basis_near(s, r * Basis::from_scale(Vec3(2, 3, 0.5f)));
    expect_basis_near(s * s.inverse(), Basis());
    expect_basis_near(s.orthonormalized(), r, 1e-5f);

    // rotated() turns in the parent's space: applied after the existing rotation.
    Basis turned = Basis().rotated(X, PI / 2).rotated(Y, PI / 2);
    // The first turn takes +Y to +Z, and the second takes +Z to +X.
    expect_vec_near(turned.xform(Y), X, 1e-5f);
    expect_basis_near(r.rotated(Z, 0.4f), Basis::from_axis_angle(Z, 0.4f) * r);

    expect_basis_near(Basis::from_quat(r.get_quat()), r);
    // The quaternion of a scaled basis holds just its rotation, so the scale is lost on the way.
    expect_basis_near(Basis::from_quat(s.get_quat()), r);
}

TEST(Basis, LookingAtPointsMinusZAtTheTarget) {
    struct Case {
        Vec3 dir, up;
    };
    // The last three directions are parallel to their up vector, where a cross product of the two
    // is zero. The result must still be a proper rotation. Directions need not have unit length.
    const Case cases[] = {{Vec3(0, 0, -1), Y}, {Vec3(1, 0, 0), Y}, {Vec3(1, -2, 3), Y},
                          {Vec3(0, -1, 0), Y}, {Vec3(0, 5, 0), Y}, {Vec3(0, 0, 1), Vec3(0, 0, 1)}};
    for (const Case& c : cases) {
        Basis b = Basis::looking_at(c.dir, c.up);
        Vec3 want = safe_normalized(c.dir);
        expect_vec_near(-b.z(), want, 1e-5f);
        expect_basis_near(b * b.transposed(), Basis()); // orthonormal
        EXPECT_GT(glm::determinant(b.m), 0.0f);         // right-handed
        // Passing true points +Z at the target instead of -Z.
        expect_vec_near(Basis::looking_at(c.dir, c.up, true).z(), want, 1e-5f);
    }
    // With a free up, the camera's up stays on the up side.
    EXPECT_GT(Basis::looking_at(Vec3(1, -2, 3)).y().y, 0.0f);
    // A zero direction gives the identity instead of NaN axes.
    expect_basis_near(Basis::looking_at(Vec3(0)), Basis());
    // A camera looking along its default −Z is not turned at all.
    expect_basis_near(Basis::looking_at(Vec3(0, 0, -1)), Basis());
}

TEST(Transform3D, TranslateRotateScale) {
    Basis r = Basis::from_euler(Vec3(0.2f, -0.9f, 0.4f));
    Transform3D t(r.scaled(Vec3(2, 1, 3)), Vec3(5, -1, 2));
    Vec3 p(1, 2, -3);
    // The scale comes first, turning (1, 2, -3) into (2, 2, -9). The rotation follows and the
    // origin is added last.
    expect_vec_near(t.xform(p), Vec3(5, -1, 2) + r.xform(Vec3(2, 2, -9)), 1e-5f);

    Transform3D u(Basis::from_euler(Vec3(0, 1.0f, 0)), Vec3(0, 3, 0));
    expect_vec_near((t * u).xform(p), t.xform(u.xform(p)), 1e-5f);
    EXPECT_TRUE((t * t.affine_inverse()).is_equal_approx(Transform3D(), 1e-5f));
    expect_vec_near(t.affine_inverse().xform(t.xform(p)), p, 1e-4f);

    // The offset is added in the parent's space, so neither the rotation nor the scale of t alters
    // it.
    expect_vec_near(t.translated(Vec3(1, 1, 1)).origin, Vec3(6, 0, 3), 1e-5f);
    glm::mat4 m = t.to_mat4();
    expect_vec_near(Vec3(m * Vec4(p, 1.0f)), t.xform(p), 1e-5f);

    Transform3D cam = Transform3D(Basis(), Vec3(0, 10, 10)).looking_at(Vec3(0, 0, 0));
    expect_vec_near(cam.origin, Vec3(0, 10, 10), 1e-5f);
    expect_vec_near(-cam.basis.z(), safe_normalized(Vec3(0, -10, -10)), 1e-5f);
    // A target at the transform's own position gives no direction, and the transform comes back
    // unchanged.
    EXPECT_TRUE(cam.looking_at(cam.origin).is_equal_approx(cam));
}

TEST(Transform3D, TransformedBoxEnclosesTheBox) {
    AABB box{Vec3(0, 0, 0), Vec3(2, 1, 4)};
    // A quarter yaw turns +Z toward +X: the box's z extent becomes an x extent.
    Transform3D t(Basis::from_euler(Vec3(0, PI / 2, 0)), Vec3(10, 0, 0));
    AABB got = t.xform(box);
    // The z range 0 to 4 becomes x from 10 to 14, and the x range 0 to 2 becomes z from 0 down to
    // -2. The position is the smallest corner, hence z = -2.
    expect_vec_near(got.position, Vec3(10, 0, -2), 1e-5f);
    expect_vec_near(got.size, Vec3(4, 1, 2), 1e-5f);

    Transform3D tilt(Basis::from_euler(Vec3(0.5f, 0.3f, 0.2f)).scaled(Vec3(1.5f)), Vec3(1, 2, 3));
    AABB around = tilt.xform(box);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the near or far side on x, y and z. For i = 5 this gives
        // (1, 0, 1), the corner (2, 0, 4).
        Vec3 corner = box.position + box.size * Vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        EXPECT_TRUE(around.grown(1e-4f).has_point(tilt.xform(corner))) << i;
    }
}

} // namespace
