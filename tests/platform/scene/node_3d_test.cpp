#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/node_3d.h"
#include "vec_expect.h"

using namespace plat;

TEST(Node3D, TransformIsTranslateRotateScaleWithEulerZThenXThenY) {
    Node3D n;
    n.set_position(Vec3(1, 2, 3));
    n.set_scale(Vec3(2, 1, 1));
    n.set_rotation(Vec3(0, PI / 2, 0));
    // Scaled first (x doubled), then a quarter yaw turns +X toward −Z, then moved.
    expect_vec_near(n.transform().xform(Vec3(1, 0, 0)), Vec3(1, 2, 1));
    // A positive yaw turns +Z toward +X.
    expect_vec_near(n.transform().xform(Vec3(0, 0, 1)), Vec3(2, 2, 3));

    // Z is applied before X: +X rolled onto +Y, then pitched; Y about X stays in the YZ plane.
    Node3D m;
    m.set_rotation(Vec3(PI / 2, 0, PI / 2));
    expect_vec_near(m.basis().xform(Vec3(1, 0, 0)), Vec3(0, 0, 1));
}

TEST(Node3D, RotationAndScaleSurviveASetTransform) {
    Node3D n;
    Vec3 euler(0.3f, -1.1f, 0.4f);
    Transform3D t(Basis::from_euler(euler).scaled(Vec3(1.5f, 0.5f, 2.0f)), Vec3(4, 5, 6));
    n.set_transform(t);
    expect_vec_near(n.rotation(), euler);
    expect_vec_near(n.scale(), Vec3(1.5f, 0.5f, 2.0f));
    // Changing only the position keeps the basis exactly.
    n.set_position(Vec3(0));
    EXPECT_TRUE(n.basis().is_equal_approx(t.basis, 0.0f));
    // Changing the scale keeps the rotation.
    n.set_scale(Vec3(1));
    EXPECT_TRUE(n.basis().is_equal_approx(Basis::from_euler(euler), 1e-5f));
}

TEST(Node3D, GlobalTransformFollowsEveryAncestorChange) {
    Node root;
    auto* a = root.add_child(std::make_unique<Node3D>("a"));
    auto* b = a->add_child(std::make_unique<Node3D>("b"));
    auto* c = b->add_child(std::make_unique<Node3D>("c"));
    c->set_position(Vec3(0, 0, 1));
    expect_vec_near(c->global_position(), Vec3(0, 0, 1));

    // Each change high up shows at the bottom, also after the bottom was read (cached) in between.
    a->set_position(Vec3(10, 0, 0));
    expect_vec_near(c->global_position(), Vec3(10, 0, 1));
    b->set_rotation(Vec3(0, PI / 2, 0));
    expect_vec_near(c->global_position(), Vec3(11, 0, 0));
    a->set_scale(Vec3(2));
    expect_vec_near(c->global_position(), Vec3(12, 0, 0));
    // Reading the middle first, then the bottom, after another change at the top.
    a->set_position(Vec3(0));
    expect_vec_near(b->global_position(), Vec3(0));
    expect_vec_near(c->global_position(), Vec3(2, 0, 0));

    // A plain node in between cuts the chain: the child below it is placed in global space.
    auto* plain = c->add_child(std::make_unique<Node>("plain"));
    auto* d = plain->add_child(std::make_unique<Node3D>("d"));
    d->set_position(Vec3(1, 2, 3));
    EXPECT_EQ(d->parent_3d(), nullptr);
    expect_vec_near(d->global_position(), Vec3(1, 2, 3));
}

TEST(Node3D, SetGlobalTransformAndLocalConversions) {
    Node3D root;
    root.set_position(Vec3(5, 0, 0));
    root.set_rotation(Vec3(0, PI / 2, 0));
    auto* child = root.add_child(std::make_unique<Node3D>());
    child->set_global_position(Vec3(5, 1, 2));
    expect_vec_near(child->global_position(), Vec3(5, 1, 2));
    expect_vec_near(child->to_global(child->to_local(Vec3(3, 4, 5))), Vec3(3, 4, 5));
    // Global +X is the yawed parent's local +Z.
    expect_vec_near(root.to_local(Vec3(6, 0, 0)), Vec3(0, 0, 1));
}

TEST(Node3D, ReparentKeepsGlobalOrLocalTransform) {
    Node root;
    auto* left = root.add_child(std::make_unique<Node3D>("left"));
    auto* right = root.add_child(std::make_unique<Node3D>("right"));
    left->set_position(Vec3(-5, 0, 0));
    right->set_position(Vec3(5, 0, 0));
    right->set_rotation(Vec3(0, PI, 0));
    auto* item = left->add_child(std::make_unique<Node3D>("item"));
    auto* below = item->add_child(std::make_unique<Node3D>("below"));
    item->set_position(Vec3(1, 0, 0));
    below->set_position(Vec3(0, 1, 0));
    expect_vec_near(below->global_position(), Vec3(-4, 1, 0));

    item->reparent(right, true);
    EXPECT_EQ(item->parent(), right);
    expect_vec_near(item->global_position(), Vec3(-4, 0, 0));
    // The subtree moved along without being touched.
    expect_vec_near(below->global_position(), Vec3(-4, 1, 0));

    // Under the half-turned parent the same global point is local (9, 0, 0); moving back to the left
    // with the local transform kept puts it at -5 + 9.
    item->reparent(left, false);
    expect_vec_near(item->position(), Vec3(9, 0, 0));
    expect_vec_near(item->global_position(), Vec3(4, 0, 0));
    item->set_position(Vec3(1, 0, 0));
    item->reparent(right, false);
    expect_vec_near(item->global_position(), Vec3(4, 0, 0));
    expect_vec_near(below->global_position(), Vec3(4, 1, 0));

    Node3D orphan;
    EXPECT_THROW(orphan.reparent(right), std::logic_error);
    EXPECT_THROW(item->reparent(below), std::logic_error);
    EXPECT_EQ(item->parent(), right);
    EXPECT_EQ(below->parent(), item);
}

TEST(Node3D, ReplacedParentIsNoticedEvenAtTheSameAddress) {
    Node root;
    auto* p1 = root.add_child(std::make_unique<Node3D>());
    p1->set_position(Vec3(1, 0, 0));
    auto* child = p1->add_child(std::make_unique<Node3D>());
    expect_vec_near(child->global_position(), Vec3(1, 0, 0));
    std::unique_ptr<Node> detached = p1->remove_child(child);
    auto p2 = std::make_unique<Node3D>();
    p2->set_position(Vec3(0, 7, 0));
    p2->add_child(std::move(detached));
    expect_vec_near(child->global_position(), Vec3(0, 7, 0));
}

TEST(Node3D, VisibilityIsInheritedFromThreeDAncestors) {
    Node root;
    auto* a = root.add_child(std::make_unique<Node3D>());
    auto* b = a->add_child(std::make_unique<Node3D>());
    auto* plain = b->add_child(std::make_unique<Node>());
    auto* c = plain->add_child(std::make_unique<Node3D>());
    EXPECT_TRUE(b->is_visible_in_tree());
    a->hide();
    EXPECT_TRUE(b->is_visible());
    EXPECT_FALSE(b->is_visible_in_tree());
    EXPECT_TRUE(c->is_visible_in_tree()); // below a plain node the chain starts again
    a->show();
    b->set_visible(false);
    EXPECT_FALSE(b->is_visible_in_tree());
    EXPECT_TRUE(a->is_visible_in_tree());
}

TEST(Node3D, LookAtPointsMinusZAtTheTargetAndKeepsScale) {
    Node3D parent;
    parent.set_position(Vec3(0, 0, 10));
    auto* n = parent.add_child(std::make_unique<Node3D>());
    n->set_scale(Vec3(2));
    n->set_position(Vec3(0, 5, 0));
    n->look_at(Vec3(0, 0, 0));
    Vec3 forward = -safe_normalized(n->global_transform().basis.z());
    expect_vec_near(forward, safe_normalized(Vec3(0, -5, -10)));
    expect_vec_near(n->scale(), Vec3(2));
    expect_vec_near(n->global_position(), Vec3(0, 5, 10));
    n->look_at(Vec3(0, 5, 20), Vec3(0, 1, 0), true);
    expect_vec_near(safe_normalized(n->global_transform().basis.z()), Vec3(0, 0, 1));
    // Looking at its own position changes nothing.
    Transform3D before = n->transform();
    n->look_at(n->global_position());
    EXPECT_TRUE(n->transform().is_equal_approx(before, 0.0f));
}
