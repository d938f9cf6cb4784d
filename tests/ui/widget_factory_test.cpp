/*
 * Drives the widgets that UiTheme builds with synthetic mouse and key events and checks their
 * state, reports, motion and sounds. The fixture writes short wave files into a temporary asset
 * directory, creates the audio service from them and hangs a themed column below a Gui. Tests send
 * input with hover, press, click and key, and let animation and deferred frees run with frames.
 * These helpers also move the shared clock that the audio service reads, so timing does not depend
 * on how fast the test runs. A pointer position comes from a widget's laid-out rectangle, so the
 * layout has to be current before one is taken.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/wav_builder.h"
#include "platform/core/files.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "services/audio.h"
#include "services/temp_dir.h"
#include "ui/card_button.h"
#include "ui/stepper_pill.h"
#include "ui/ui_theme.h"
#include "ui/widget_motion.h"

using namespace plat;

namespace {

// A screen with the game's theme and an audio service whose interface sounds can be counted.
struct WidgetTest : ::testing::Test {
    TempDir assets;
    // Read while the fixture is constructed, before SetUp switches the directory, so TearDown can
    // put the old one back for the next test.
    std::string old_assets = asset_dir();
    // Declared ahead of the audio pointer: members are destroyed in reverse order, so the server
    // outlives the Audio made from it.
    AudioServer server{AudioServer::Backend::NONE};
    std::unique_ptr<Audio> audio;
    // Milliseconds: a frame of 1/60 s adds 17.
    uint64_t now = 100000;
    SceneTree tree;
    // The tree owns both controls; these pointers are borrowed and hold as long as the tree keeps
    // the nodes.
    Gui* gui = nullptr;
    VBoxContainer* root = nullptr;

    void SetUp() override {
        std::filesystem::create_directories(assets.path / "audio/sfx");
        for (const char* name : {"ui_click", "ui_move"}) {
            auto bytes = wav::file16(wav::sine(4800, 10, 0.5));
            assets.write(std::string("audio/sfx/") + name + ".wav", std::string(bytes.begin(), bytes.end()));
        }
        // Switched before the Audio exists, so whatever it loads, at once or later, is looked up
        // among the files just written.
        set_asset_dir(assets.path.string());
        audio = std::make_unique<Audio>(server);
        audio->set_clock([this] { return now; });
        gui = tree.root()->add_child(std::make_unique<Gui>());
        root = gui->add_child(std::make_unique<VBoxContainer>());
        root->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        root->set_theme(UiTheme::theme());
        root->set_separation(20);
    }
    void TearDown() override {
        // Goes first, while the temporary files, the server and the clock's fixture are all still
        // there.
        audio.reset();
        set_asset_dir(old_assets);
    }

    // Plays of a sound, told apart by their volume: "ui_move" plays at -6 dB, "ui_click" at 0 dB.
    int plays(float db) const {
        // Counts the pool players sounding now, not a history. The volume is compared exactly, so
        // db has to be the very value the sound was started with.
        int n = 0;
        for (int i = 0; i < Audio::POOL_SIZE; ++i)
            n += (audio->player(i).is_playing() && audio->player(i).volume_db() == db) ? 1 : 0;
        return n;
    }
    int clicks() const { return plays(0.0f); }
    int moves() const { return plays(-6.0f); }

    void frames(double seconds) {
        // The small tolerance keeps rounding in t from adding a frame: frames(0.05) runs three
        // steps, at 0, 1/60 and 2/60, and moves the clock by 51.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            gui->update_layout();
            tree.step_frame(1.0 / 60.0);
            now += 17;
        }
        // Positions read after the last step then belong to the state that step left.
        gui->update_layout();
    }
    // Uses the rectangle of the last layout pass; a widget just added needs update_layout first.
    Vec2 centre(const Control& c) const { return c.global_rect().center(); }
    void hover(Vec2 at) {
        InputEvent e;
        e.type = InputEvent::Type::MOUSE_MOTION;
        e.position = at;
        gui->push_input(e);
        // Each input helper moves the clock on, so inputs in a row do not share one time.
        now += 40;
    }
    void press(Vec2 at, bool down) {
        gui->push_input(InputEvent::make_mouse_button(MouseButton::LEFT, down, at));
        now += 40;
    }
    // Moves the pointer there first, so the widget is hovered when the button goes down. The
    // pointer stays on it afterwards, and the clock has moved by 120.
    void click(const Control& c) {
        gui->update_layout();
        Vec2 at = centre(c);
        hover(at);
        press(at, true);
        press(at, false);
    }
    void key(Key k) {
        gui->push_input(InputEvent::make_key(k, true));
        gui->push_input(InputEvent::make_key(k, false));
        now += 40;
    }
};

} // namespace

TEST_F(WidgetTest, StepperWrapsClampsAndIgnoresShortLists) {
    // `selected` is the index asked for and `start` the one expected after clamping: 9 of three
    // items becomes 2, -4 becomes 0, and neither is reported. `steps` are offsets that wrap: from
    // 0, two steps of -1 lead to 2 and then 1, reported as {2, 1}.
    struct Case {
        std::vector<std::string> items;
        int selected;
        std::vector<int> steps;
        int start, end;
        std::vector<int> reported;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, 2, {1}, 2, 0, {0}},
        {{"a", "b", "c"}, 0, {-1, -1}, 0, 1, {2, 1}},
        {{"a", "b", "c"}, 9, {}, 2, 2, {}},
        {{"a", "b", "c"}, -4, {1}, 0, 1, {1}},
        {{"solo"}, 0, {1, -1}, 0, 0, {}},
        // An empty list shows an empty pill and takes no step.
        {{}, 3, {1, -1}, -1, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> reported;
        StepperPill* pill = UiTheme::stepper(*root, c.items, c.selected, [&](int i) { reported.push_back(i); });
        EXPECT_EQ(pill->selected(), c.start);
        // -1 stands for no selection, so it must not be used as an index.
        EXPECT_EQ(pill->text(), c.start >= 0 ? c.items[size_t(c.start)] : "");
        // Sounds of earlier cases may still be playing, so only the difference counts.
        int before = clicks();
        for (int d : c.steps) {
            pill->step(d);
            now += 40;
        }
        EXPECT_EQ(pill->selected(), c.end);
        EXPECT_EQ(pill->text(), c.end >= 0 ? c.items[size_t(c.end)] : "");
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(clicks() - before, int(c.reported.size())) << "one click per step taken";
        // The parent is the row with the pill and its arrows. The free is deferred, so frames have
        // to run; they do so before `reported`, which the handler refers to, goes out of scope.
        pill->parent()->queue_free();
        frames(0.02);
    }
}

TEST_F(WidgetTest, StepperStepsByPillArrowsAndKeys) {
    std::vector<int> reported;
    StepperPill* pill = UiTheme::stepper(*root, {"Easy", "Normal", "Hard"}, 1, [&](int i) { reported.push_back(i); });
    auto* row = static_cast<Control*>(pill->parent());
    row->set_h_size_flags(Control::SHRINK_BEGIN);
    // The row holds left arrow, pill and right arrow, in this order.
    auto* left = dynamic_cast<Button*>(row->get_child(0));
    auto* right = dynamic_cast<Button*>(row->get_child(2));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->text(), "‹");
    // The arrows take no focus, which leaves the pill as the one place where keys step the value.
    EXPECT_EQ(left->focus_mode(), Control::FocusMode::NONE);
    // From index 1 a click on the pill itself steps forward to 2, the left arrow goes back to 1
    // and 0, and the right one returns to 1.
    for (Button* b : {static_cast<Button*>(pill), left, left, right}) {
        click(*b);
        frames(0.25);
    }
    EXPECT_EQ(reported, (std::vector<int>{2, 1, 0, 1}));
    // While the pill has the focus, left and right step it and stay there.
    pill->grab_focus();
    // From 1 the keys lead to 2, wrap to 0 and wrap back to 2.
    key(Key::RIGHT);
    key(Key::RIGHT);
    key(Key::LEFT);
    EXPECT_EQ(reported, (std::vector<int>{2, 1, 0, 1, 2, 0, 2}));
    EXPECT_EQ(gui->focus_owner(), pill);
    // The bounce springs back to the resting size.
    frames(0.4);
    EXPECT_EQ(pill->scale(), Vec2(1.0f));
}

TEST_F(WidgetTest, SegmentedButtonsAreExclusiveAndStayOnWhenPressedAgain) {
    std::vector<int> picked;
    auto buttons = UiTheme::segmented(*root, {"Raid", "Seelenernte", "Ball"}, [&](int i) { picked.push_back(i); });
    ASSERT_EQ(buttons.size(), 3u);
    gui->update_layout();
    EXPECT_EQ(buttons[0]->size().x, buttons[2]->size().x) << "the row is shared equally, whatever the texts";
    EXPECT_EQ(buttons[0]->text(), "Raid");
    EXPECT_EQ(buttons[2]->text(), "Ball");
    EXPECT_EQ(buttons[1]->text(), "Seelenernte");
    // No choice is on until the first press.
    for (Button* b : buttons) EXPECT_FALSE(b->is_pressed());
    click(*buttons[1]);
    click(*buttons[2]);
    EXPECT_FALSE(buttons[1]->is_pressed());
    EXPECT_TRUE(buttons[2]->is_pressed());
    // Pressing the chosen button again does not switch it off, yet it still reports its index and
    // clicks, hence the second 2 and the third sound.
    click(*buttons[2]);
    EXPECT_TRUE(buttons[2]->is_pressed());
    EXPECT_EQ(picked, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(clicks(), 3);
}

TEST_F(WidgetTest, ACardPressesFromItsContentAndTheContentSinksWhileHeld) {
    int presses = 0;
    auto content = std::make_unique<VBoxContainer>();
    auto* inner = content->add_child(std::make_unique<Button>("inner"));
    // Only the ownership of the content moves, so `inner` still points at the same button inside
    // the card.
    Button* card = root->add_child(UiTheme::card(std::move(content), [&] { ++presses; }, Vec2(300, 120)));
    // The pointer is on the inner button, but the press has to reach the card around it.
    click(*inner);
    EXPECT_EQ(presses, 1);
    auto* c = dynamic_cast<CardButton*>(card);
    ASSERT_TRUE(c);
    Control* shown = c->content();
    EXPECT_EQ(shown->position(), Vec2(14, 6));
    // 17 less than the card: 6 above the content, which leaves 11 below it.
    EXPECT_EQ(shown->size().y, card->size().y - 17.0f);
    Vec2 at = centre(*card);
    press(at, true);
    gui->update_layout();
    // Held down, the content sits 3 lower, at 9 instead of 6, and returns on release.
    EXPECT_EQ(shown->position(), Vec2(14, 9));
    press(at, false);
    gui->update_layout();
    EXPECT_EQ(shown->position(), Vec2(14, 6));
    EXPECT_EQ(presses, 2);
}

TEST_F(WidgetTest, DisabledButtonsStaySilentUnderThePointerButAnswerTheFocus) {
    Button* b = root->add_child(UiTheme::button("Los", {}));
    b->set_disabled(true);
    gui->update_layout();
    hover(centre(*b));
    frames(0.3);
    EXPECT_EQ(moves(), 0);
    EXPECT_EQ(b->scale(), Vec2(1.0f));
    // The focus, unlike the pointer, makes even a disabled button grow and play the move sound.
    b->grab_focus();
    frames(0.3);
    EXPECT_EQ(moves(), 1);
    EXPECT_NEAR(b->scale().x, 1.05f, 1e-4f);
    // An enabled button under the pointer grows and plays the move sound; leaving brings it back.
    Button* other = root->add_child(UiTheme::button("Weiter", {}));
    gui->update_layout();
    hover(centre(*other));
    frames(0.05);
    EXPECT_EQ(moves(), 2);
    frames(0.3);
    EXPECT_NEAR(other->scale().x, 1.05f, 1e-4f);
    // Outside the full-rect column, so no button is under the pointer.
    hover(Vec2(-50, -50));
    frames(0.3);
    EXPECT_EQ(other->scale(), Vec2(1.0f));
}

TEST_F(WidgetTest, EntranceWaitsForItsDelayAndAHoverTakesOverTheScale) {
    Button* late = root->add_child(UiTheme::button("Spät", {}));
    UiTheme::pop_in(*late, 0.3);
    // Still within the delay of 0.3 s: the button waits at the entrance's starting values,
    // invisible and slightly small.
    frames(0.25);
    EXPECT_EQ(late->modulate().a, 0.0f);
    EXPECT_EQ(late->scale(), Vec2(0.92f));
    frames(0.5);
    EXPECT_EQ(late->modulate().a, 1.0f);
    EXPECT_EQ(late->scale(), Vec2(1.0f));

    Button* early = root->add_child(UiTheme::button("Früh", {}));
    UiTheme::pop_in(*early);
    // Three frames into an entrance without delay, so the hover meets a scale that is still
    // moving. The fade is separate and runs on to full.
    frames(0.05);
    hover(centre(*early));
    frames(0.5);
    // The hover's growth holds: the entrance no longer pulls the scale back to 1.
    EXPECT_NEAR(early->scale().x, 1.05f, 1e-4f);
    EXPECT_EQ(early->modulate().a, 1.0f);
    EXPECT_FALSE(WidgetMotion::of(*early).is_scaling());

    // A page that focuses its button before the entrance: it ends grown, as focused buttons are.
    Button* focused = root->add_child(UiTheme::button("Fokus", {}));
    focused->grab_focus();
    UiTheme::pop_in(*focused, 0.1);
    frames(0.6);
    EXPECT_NEAR(focused->scale().x, 1.05f, 1e-4f);
    EXPECT_EQ(focused->modulate().a, 1.0f);
}

TEST_F(WidgetTest, EntranceAskedForOutsideTheTreeStartsWhenTheControlArrives) {
    auto loose = UiTheme::button("Los", {});
    // The control turns invisible at once, though the motion itself can start only in the tree.
    UiTheme::pop_in(*loose, 0.1);
    EXPECT_EQ(loose->modulate().a, 0.0f);
    Button* placed = root->add_child(std::move(loose));
    frames(0.6);
    EXPECT_EQ(placed->modulate().a, 1.0f);
    EXPECT_EQ(placed->scale(), Vec2(1.0f));
}

// Pages are rebuilt from buttons on the page being replaced: the handler frees the old page with
// queue_free and builds the next one; nothing of the old page may run afterwards.
TEST_F(WidgetTest, AHandlerMayReplaceThePageItsButtonIsOn) {
    int builds = 0;
    // A std::function, so that the handlers can call it again. They copy `page`, a local of a call
    // that has returned by then, and refer to `build` and `builds`, which live as long as the
    // test.
    std::function<void()> build = [&] {
        ++builds;
        auto* page = root->add_child(std::make_unique<VBoxContainer>());
        // The replaced page is still a child until its deferred free runs, so each page needs a
        // name of its own.
        page->set_name("page" + std::to_string(builds));
        page->add_child(UiTheme::button("Neu", [&, page] {
            // Deferred, because this very closure belongs to a button on the page; freeing it at
            // once would destroy the running handler.
            page->queue_free();
            build();
        }));
        UiTheme::stepper(*page, {"a", "b"}, 0, [&, page](int) {
            page->queue_free();
            build();
        });
        UiTheme::segmented(*page, {"x", "y"}, [&, page](int) {
            page->queue_free();
            build();
        });
        UiTheme::pop_in(*page);
    };
    build();
    // Looks the page up by the latest count on each call, so a replaced page is not returned.
    auto current = [&] { return root->find_child("page" + std::to_string(builds), false); };
    click(*static_cast<Control*>(current()->get_child(0)));
    frames(0.1);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(root->child_count(), 1);
    auto* row = static_cast<Control*>(current()->get_child(1));
    // Child 1 of the stepper's row is the pill. With the button before it and the segment after
    // it, the builds go from 1 to 4.
    click(*static_cast<Control*>(row->get_child(1)));
    frames(0.1);
    auto* seg = static_cast<Control*>(current()->get_child(2));
    click(*static_cast<Control*>(seg->get_child(0)));
    // Long enough for a motion left over from a freed page to show itself.
    frames(0.5);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(root->child_count(), 1);
}
