#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "game/player_controller.h"
#include "platform/input/input_event.h"
#include "platform/ui/control.h"

// The on-screen controls of a touch screen: a floating move stick on the left, attack and special
// buttons that aim by dragging, an action button with the current prompt, three shout buttons and an
// emote button with its wheel. It reads raw touch events ahead of the other controls and keeps a small
// state that the player's controller reads every tick.
class TouchControls : public plat::Control, public TouchInput {
public:
    static constexpr float STICK_RADIUS = 80.0f;
    static constexpr float STICK_SIDE = 0.45f; // the stick starts in this share of the width
    static constexpr float AIM_MIN = 22.0f;
    static constexpr float HIT = 1.15f;
    static constexpr float EMOTE_HIT = 1.2f;
    static constexpr float TOP_ROW_Y = 138.0f;

    struct Button {
        const char* key;
        plat::Vec2 centre;
        float radius;
        const char* icon;
        const char* color;
    };

    TouchControls();

    // Fields the match display writes every frame.
    std::string action_label;
    bool has_special = false;
    float special_ready = 1.0f;
    // Where the shout row stands: below the minimap when the minimap reaches down that far.
    float top_row_y = TOP_ROW_Y;
    // Answers whether another visible control takes a press at that point (a tap there never starts
    // the stick).
    std::function<bool(plat::Vec2)> control_takes;

    // The button zones for a viewport, in the order presses try them.
    std::array<Button, 7> buttons(plat::Vec2 view) const;
    std::array<Button, 4> emote_buttons(plat::Vec2 view) const;

    // One raw touch event (TOUCH or DRAG); true when the layer used it.
    bool handle(const plat::InputEvent& event);
    // The per-frame part: a hidden layer lets go of everything held.
    void advance();

    bool wheel_open() const { return _wheel; }
    bool stick_active() const { return _stick_index >= 0; }
    plat::Vec2 stick_origin() const { return _stick_origin; }
    void set_view(plat::Vec2 view) { _view = view; }

    // TouchInput.
    plat::Vec2 move_vec() const override { return _move; }
    plat::Vec2 aim_vec() const override { return _aim; }
    bool attack_held() const override { return _attack; }
    bool special_held() const override { return _special; }
    bool consume(std::string_view request) override;
    void reset();

    void on_frame(double delta) override;
    void on_resized() override;

protected:
    void on_draw() override;

private:
    bool _press(int index, plat::Vec2 pos);
    void _apply(std::string_view key);
    void _release(int index);
    void _draw_button(const Button& b, bool held, float readiness, const std::string& caption, float scale = 1.0f);
    void _draw_glyph(std::string_view icon, plat::Vec2 c, float r, float alpha);

    plat::Vec2 _view{1280.0f, 720.0f};
    plat::Vec2 _move{0.0f};
    plat::Vec2 _aim{0.0f};
    bool _attack = false;
    bool _special = false;
    bool _wheel = false;
    int _stick_index = -1;
    plat::Vec2 _stick_origin{0.0f};
    struct Hold {
        int index;
        plat::Vec2 press;
    };
    std::map<std::string, Hold, std::less<>> _holds;
    std::set<std::string, std::less<>> _pending;
};
