/*
 * Gives the UI tests a scene tree with a Gui in it and short helpers that add nodes, run the
 * layout and push input as a user would.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"

// A scene tree with a Gui on its root, at the base size.
class UiTest : public testing::Test {
protected:
    // The tree owns the Gui; gui is a plain pointer that is valid as long as tree lives.
    UiTest() { gui = tree.root()->add_child(std::make_unique<plat::Gui>()); }

    // Ownership goes to the parent, so the returned pointer dies with the node.
    template <class T, class... A> T* add(plat::Node* parent, A&&... args) {
        return parent->add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    void layout() { gui->update_layout(); }
    // Both halves are pushed even if the press is handled; true means that at least one was.
    bool click(plat::Vec2 at) {
        bool a = gui->push_input(plat::InputEvent::make_mouse_button(plat::MouseButton::LEFT, true, at));
        bool b = gui->push_input(plat::InputEvent::make_mouse_button(plat::MouseButton::LEFT, false, at));
        return a || b;
    }
    // Reports the press alone; the result of the release is dropped.
    bool key(plat::Key k, bool echo = false) {
        bool a = gui->push_input(plat::InputEvent::make_key(k, true, echo));
        gui->push_input(plat::InputEvent::make_key(k, false));
        return a;
    }

    plat::SceneTree tree;
    plat::Gui* gui;
};

inline void expect_rect(const plat::Rect2& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.position.x, x);
    EXPECT_FLOAT_EQ(r.position.y, y);
    EXPECT_FLOAT_EQ(r.size.x, w);
    EXPECT_FLOAT_EQ(r.size.y, h);
}
