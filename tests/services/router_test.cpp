/*
 * Steps a scene tree by hand to check how Router replaces one screen with another: fade out, swap,
 * fade in, and what becomes of requests that arrive meanwhile. The fixture hands the router two
 * factories; the fake screens they build append a line to a shared log on entering the tree, so a
 * test reads both the order of screens and the data they received from that log. Time moves only
 * when a test steps frames, which lets it state frame counts. A button under the fade shows which
 * input still gets through.
 */
#include "services/router.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"

using plat::InputEvent;
using plat::Key;
using plat::MouseButton;
using plat::Vec2;

namespace {

// A screen that notes the configuration it took when it started, as a match does.
class FakeScreen : public plat::Node {
public:
    // The kind becomes the node's name, and on_enter_tree() branches on that name.
    FakeScreen(std::string kind, std::vector<std::string>* log) : plat::Node(kind), _log(log) {}
    void on_enter_tree() override {
        std::string entry = name();
        if (name() == "match") {
            // Taking empties the router's store, so a screen that comes after another taker logs
            // "match:none" instead of, say, "match:3".
            std::optional<MatchConfig> cfg = Router::get().take_config();
            entry += cfg ? ":" + std::to_string(cfg->team_size) : ":none";
        } else {
            entry += ":" + Router::get().menu_page;
        }
        _log->push_back(entry);
    }

private:
    // Not owned. The fixture destroys its log before the tree, so a screen must not write here
    // while it is torn down.
    std::vector<std::string>* _log;
};

class RouterTest : public testing::Test {
protected:
    RouterTest() {
        gui = tree.root()->add_child(std::make_unique<plat::Gui>());
        screens = gui->add_child(std::make_unique<plat::Node>("Screens"));
        button = gui->add_child(std::make_unique<plat::Button>("under the fade"));
        button->set_position(Vec2(100.0f, 100.0f));
        button->set_size(Vec2(200.0f, 60.0f));
        button->set_focus_mode(plat::Control::FocusMode::ALL);
        button->pressed.connect([this] { ++presses; });
        // The factories run later, at a swap, and reach the log through the captured fixture.
        router = gui->add_child(std::make_unique<Router>(
            screens, [this] { return std::make_unique<FakeScreen>("title", &made); },
            [this] { return std::make_unique<FakeScreen>("match", &made); }));
        router->show_first(Router::Screen::TITLE);
        gui->update_layout();
    }

    // Frames of 1/60 s until `seconds` of game time have passed.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.38 s is 22.8 frames and runs 23, where plain
        // truncation would run 22.
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i) tree.step_frame(1.0 / 60.0);
    }
    float fade() const { return router->fade_rect()->modulate().a; }
    static MatchConfig config(int team_size) {
        MatchConfig cfg;
        cfg.team_size = team_size;
        return cfg;
    }
    // The point (150, 130) lies inside the button, which spans 100 to 300 across and 100 to 160
    // down.
    void click_button() {
        gui->update_layout();
        Vec2 at(150.0f, 130.0f);
        gui->push_input(InputEvent::make_mouse_button(MouseButton::LEFT, true, at));
        gui->push_input(InputEvent::make_mouse_button(MouseButton::LEFT, false, at));
    }

    // The tree owns the nodes; the raw pointers below only borrow them.
    plat::SceneTree tree;
    plat::Gui* gui;
    plat::Node* screens;
    plat::Button* button;
    Router* router;
    std::vector<std::string> made;
    int presses = 0;
};

TEST_F(RouterTest, AChangeFadesOutSwapsWaitsTwoFramesAndFadesIn) {
    EXPECT_EQ(made, (std::vector<std::string>{"title:"}));
    EXPECT_EQ(fade(), 0.0f);
    router->goto_match(config(3));
    EXPECT_TRUE(router->is_busy());
    run(0.15);
    // The 0.3 s fade-out is 18 frames, so 9 frames give half. One frame moves it by about 0.056,
    // hence the tolerance of 0.06.
    EXPECT_NEAR(fade(), 0.5f, 0.06f);
    EXPECT_EQ(made.size(), 1u);
    // Starts at the 9 frames already run; the limit of 40 ends the loop if no swap comes.
    int frames = 9;
    while (made.size() < 2 && frames < 40) {
        tree.step_frame(1.0 / 60.0);
        ++frames;
    }
    EXPECT_NEAR(frames, 18, 1) << "the screens are swapped at the end of the fade-out's last frame";
    EXPECT_EQ(made, (std::vector<std::string>{"title:", "match:3"}));
    EXPECT_EQ(router->screen(), Router::Screen::MATCH);
    EXPECT_EQ(screens->child_count(), 1);
    EXPECT_EQ(fade(), 1.0f);
    tree.step_frame(1.0 / 60.0);
    EXPECT_EQ(fade(), 1.0f) << "the new screen is still being laid out";
    run(0.38);
    EXPECT_EQ(fade(), 0.0f);
    EXPECT_FALSE(router->is_busy());
}

TEST_F(RouterTest, DuringAChangeTheMouseReachesNothingButKeysStillDo) {
    click_button();
    EXPECT_EQ(presses, 1);
    // Keys go to the focused control, so focus is set before the change begins.
    button->grab_focus();
    router->goto_menu("campaign");
    run(0.1);
    click_button();
    EXPECT_EQ(presses, 1);
    gui->push_input(InputEvent::make_key(Key::ENTER, true));
    gui->push_input(InputEvent::make_key(Key::ENTER, false));
    EXPECT_EQ(presses, 2);
    run(1.0);
    click_button();
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(made.back(), "title:campaign");
}

TEST_F(RouterTest, LeavingAPausedSlowedGameFadesWhilePausedAndRestoresTime) {
    tree.set_paused(true);
    tree.set_time_scale(0.5);
    router->goto_menu();
    // At half speed the 0.3 s fade-out takes 0.6 s of frames.
    run(0.45);
    // 27 frames at half speed make 0.225 s of fade, so the swap is still ahead and the pause
    // holds.
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(made.size(), 1u);
    run(0.2);
    // 39 frames make 0.325 s of fade, past the swap, which also resets pause and time scale.
    EXPECT_EQ(made.size(), 2u);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(tree.time_scale(), 1.0);
    run(0.5);
    EXPECT_FALSE(router->is_busy());
}

TEST_F(RouterTest, APlayersSecondRequestStartsNoSecondChangeButItsDataIsKept) {
    router->goto_match(config(2));
    run(0.1);
    router->restart_match(); // a second click on "again"
    // Replaces the waiting configuration before the swap fetches it, so the one running change
    // delivers 5.
    router->goto_match(config(5));
    run(2.0);
    EXPECT_EQ(made, (std::vector<std::string>{"title:", "match:5"}));
    EXPECT_EQ(router->last_config()->team_size, 5);
}

TEST_F(RouterTest, ANetworkChangeDuringAChangeRunsAfterIt) {
    router->goto_match(config(2));
    run(0.1);
    router->goto_menu("lan", Router::Origin::NETWORK); // the host was lost while the match loads
    // 36 frames in, the swap at about frame 18 is done, but the queued menu has not been built
    // yet.
    run(0.5);
    EXPECT_EQ(made.back(), "match:2");
    run(2.0);
    EXPECT_EQ(made, (std::vector<std::string>{"title:", "match:2", "title:lan"}));
    EXPECT_FALSE(router->is_busy());
}

TEST_F(RouterTest, ANetworkChangeToTheComingScreenIsServedByTheRunningChange) {
    router->goto_menu("", Router::Origin::PLAYER);
    run(0.1);
    router->goto_menu("lan", Router::Origin::NETWORK);
    run(2.0);
    // The page was replaced before the swap, so a single title screen picks up "lan".
    EXPECT_EQ(made, (std::vector<std::string>{"title:", "title:lan"}));
    // Once the new screen stands, the same request needs its own change.
    router->goto_match(config(4), Router::Origin::NETWORK);
    // 24 frames lie past the swap: match:4 already stands and cannot receive the next
    // configuration.
    run(0.4);
    router->goto_match(config(6), Router::Origin::NETWORK);
    run(3.0);
    EXPECT_EQ(made, (std::vector<std::string>{"title:", "title:lan", "match:4", "match:6"}));
}

TEST_F(RouterTest, TheConfigurationIsHandedOverOnceAndTheLastIsAnIndependentCopy) {
    EXPECT_FALSE(router->take_config());
    router->restart_match(); // nothing was started yet
    EXPECT_FALSE(router->is_busy());

    MatchConfig cfg = config(3);
    router->goto_match(cfg);
    run(2.0);
    EXPECT_EQ(made.back(), "match:3");
    EXPECT_FALSE(router->take_config()) << "the match took it";

    router->restart_match();
    // Taken during the fade-out, the configuration is gone when the new screen asks for it.
    ASSERT_TRUE(router->take_config());
    EXPECT_FALSE(router->take_config());
    run(2.0);
    EXPECT_EQ(made.back(), "match:none");

    // A restart is a copy of what goto_match got, whatever happens to the copies handed out.
    router->restart_match();
    run(0.1);
    std::optional<MatchConfig> taken = router->take_config();
    ASSERT_TRUE(taken);
    taken->team_size = 9;
    EXPECT_EQ(router->last_config()->team_size, 3);
    run(2.0);
}

} // namespace
