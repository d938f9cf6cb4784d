/*
 * Checks the camera's screen mathematics and its notion of the current camera. Points are
 * projected to the screen and turned back into rays, which must pass through the points they came
 * from, for several aspects and under a moved and turned parent. The other cases cover the UI
 * size, points behind the camera and the handover between two cameras under one root.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/camera_3d.h"

using namespace plat;

TEST(Camera3D, UiSizeExpandsTheBaseSizeToTheAspect) {
    struct Case {
        Vec2 pixels, ui;
    };
    // Wider than 16:9 keeps the height of 720 and grows the width; narrower keeps 1280 and grows
    // the height, so 1024x768 gives 1280 * 768 / 1024 = 960. A zero size falls back to the base
    // instead of dividing by zero.
    const Case cases[] = {
        {{1920, 1080}, {1280, 720}}, {{2560, 1080}, {720.0f * 2560 / 1080, 720}},
        {{1024, 768}, {1280, 960}},  {{720, 1280}, {1280, 1280.0f * 1280 / 720}},
        {{0, 0}, {1280, 720}},
    };
    for (const Case& c : cases) {
        Vec2 ui = Camera3D::ui_size_for(c.pixels);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-3f) << c.pixels.x << "x" << c.pixels.y;
        EXPECT_NEAR(ui.y, c.ui.y, 1e-3f) << c.pixels.x << "x" << c.pixels.y;
    }
}

TEST(Camera3D, WorldToScreenAndScreenToRayInvertEachOther) {
    // The turned parent makes the camera's local and global transforms differ, so a projection
    // that used only the local one would fail here.
    Node3D rig;
    rig.set_position(Vec3(3, 0, -2));
    rig.set_rotation(Vec3(0, 0.7f, 0));
    auto* cam = rig.add_child(std::make_unique<Camera3D>());
    cam->set_fov(40.0f);
    cam->set_near(0.5f);
    cam->set_far(120.0f);
    cam->set_position(Vec3(0, 14, 9));
    cam->set_rotation(Vec3(-0.95f, 0, 0));

    const Vec2 sizes[] = {{1280, 720}, {1706.6667f, 720}, {1280, 960}};
    const Vec3 points[] = {{3, 0, -2}, {10, 1, 4}, {-6, 0.5f, -12}, {3, 0, -30}};
    for (Vec2 size : sizes) {
        cam->set_screen_size(size);
        for (Vec3 p : points) {
            ASSERT_FALSE(cam->is_position_behind(p));
            Vec2 s = cam->unproject_position(p);
            Vec3 origin = cam->project_ray_origin(s);
            Vec3 dir = cam->project_ray_normal(s);
            EXPECT_NEAR(glm::length(dir), 1.0f, 1e-5f);
            // Walking the point's own distance along the unit ray lands on the point only if the
            // ray passes through it.
            Vec3 hit = origin + dir * glm::length(p - origin);
            EXPECT_NEAR(glm::distance(hit, p), 0.0f, 2e-3f)
                << size.x << " " << p.x << "," << p.y << "," << p.z;
        }
        // The screen centre looks straight ahead; the top-left corner is up and to the left.
        Vec3 fwd = -safe_normalized(cam->global_transform().basis.z());
        EXPECT_NEAR(glm::dot(cam->project_ray_normal(size * 0.5f), fwd), 1.0f, 1e-5f);
        Vec3 corner = cam->project_ray_normal(Vec2(0, 0));
        Vec3 right = safe_normalized(cam->global_transform().basis.x());
        Vec3 up = safe_normalized(cam->global_transform().basis.y());
        EXPECT_LT(glm::dot(corner, right), 0.0f);
        EXPECT_GT(glm::dot(corner, up), 0.0f);
        // The vertical field of view spans the screen height.
        Vec3 top = cam->project_ray_normal(Vec2(size.x * 0.5f, 0));
        Vec3 bottom = cam->project_ray_normal(Vec2(size.x * 0.5f, size.y));
        // The angle must stay 40 degrees for every size in the list, so a wider screen adds view
        // at the sides only.
        EXPECT_NEAR(rad_to_deg(angle_between(top, bottom)), 40.0f, 1e-2f);
    }
}

TEST(Camera3D, PointsBehindTheCameraReportSo) {
    Camera3D cam;
    cam.set_near(0.5f);
    cam.set_position(Vec3(0, 0, 10));
    // Looking along -Z.
    struct Case {
        Vec3 p;
        bool behind;
    };
    // With the camera at z = 10 and the near plane at 0.5, z = 9 has depth 1 and is in front,
    // while z = 9.8 has depth 0.2 and counts as behind.
    const Case cases[] = {
        {{0, 0, 0}, false}, {{50, 0, 9}, false},  // far off to the side but in front
        {{0, 0, 11}, true}, {{0, 0, 9.8f}, true}, // nearer than the near plane
        {{0, 0, 10}, true}, {{3, 4, 30}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(cam.is_position_behind(c.p), c.behind) << c.p.x << "," << c.p.z;
    // A point behind shows at the mirror image of its projection: the same spot as the point reflected
    // through the camera; the camera's own plane gives finite numbers.
    Vec2 behind = cam.unproject_position(Vec3(2, 1, 15));
    // Relative to the camera the points are (2, 1, 5) and (-2, -1, -5); dividing by depth cancels
    // the signs, so both land on one spot.
    Vec2 reflected = cam.unproject_position(Vec3(-2, -1, 5));
    EXPECT_NEAR(behind.x, reflected.x, 1e-3f);
    EXPECT_NEAR(behind.y, reflected.y, 1e-3f);
    // This point has depth zero, where a plain perspective divide would give infinity.
    Vec2 in_plane = cam.unproject_position(Vec3(1, 0, 10));
    EXPECT_TRUE(std::isfinite(in_plane.x) && std::isfinite(in_plane.y));
}

TEST(Camera3D, MakeCurrentIsPerWorld) {
    Node root;
    auto* a = root.add_child(std::make_unique<Camera3D>("a"));
    auto* b = root.add_child(std::make_unique<Camera3D>("b"));
    a->make_current();
    EXPECT_TRUE(a->is_current());
    b->make_current();
    EXPECT_FALSE(a->is_current());
    EXPECT_TRUE(b->is_current());
    EXPECT_GT(b->current_order(), a->current_order());
}
