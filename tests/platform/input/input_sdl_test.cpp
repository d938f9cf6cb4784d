/*
 * Builds SDL events by hand and checks what Input makes of them: UI-space positions, finger
 * indices, pinches, key flags, text and pad axes. Each event goes in through feed_sdl_event,
 * updates the state that can be asked for directly, and joins a queue that take_events hands over
 * and empties. No window or real device is used. Event counts are asserted before the queue is
 * indexed, since a short one would be read out of range.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/input/input.h"

using namespace plat;

namespace {

// Sets the scancode and leaves the key symbol zero, so keys have to be matched by their physical
// position and not by the letter of the layout.
SDL_Event key_event(SDL_Scancode code, bool down, bool repeat, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives touch positions and movements as fractions of the window, 0 to 1, not in pixels.
SDL_Event finger_event(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    return e;
}

} // namespace

TEST(InputSdl, MouseAndTouchArriveInUiSpace) {
    Input input;
    // A 1920 x 1200 window: the 1280 x 720 base heightened to its aspect, 1280 x 800.
    input.set_ui_mapping(Vec2(1920.0f, 1200.0f), Vec2(1280.0f, 800.0f));

    // Both axes scale by 2/3 (1280 / 1920 and 800 / 1200), so (960, 600) becomes (640, 400) and
    // the movement (30, -15) becomes (20, -10).
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 960;
    motion.motion.y = 600;
    motion.motion.xrel = 30;
    motion.motion.yrel = -15;
    input.feed_sdl_event(motion);
    EXPECT_EQ(input.get_mouse_position(), Vec2(640.0f, 400.0f));

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    click.button.x = 1920;
    click.button.y = 0;
    click.button.clicks = 2;
    // SDL uses this id for mouse events it makes up from touches; the queued event must carry that
    // as from_touch.
    click.button.which = SDL_TOUCH_MOUSEID;
    input.feed_sdl_event(click);
    EXPECT_TRUE(input.is_mouse_button_pressed(MouseButton::RIGHT));
    EXPECT_FALSE(input.is_mouse_button_pressed(MouseButton::LEFT));

    // No pointer position is set on the wheel event, so it must take the last known one, which the
    // click moved to (1280, 0). The flipped direction turns 1.5 into -1.5.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    input.feed_sdl_event(wheel);

    // Touch fractions are multiplied by the UI size: 0.25 * 1280 = 320 and 0.5 * 800 = 400. The
    // drag's dx of 0.25 likewise becomes 320.
    input.feed_sdl_event(finger_event(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    input.feed_sdl_event(finger_event(SDL_FINGERMOTION, 77, 0.5f, 0.5f, 0.25f, 0.0f));

    auto events = input.take_events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, InputEvent::Type::MOUSE_MOTION);
    EXPECT_EQ(events[0].relative, Vec2(20.0f, -10.0f));
    EXPECT_FALSE(events[0].from_touch);
    EXPECT_EQ(events[1].type, InputEvent::Type::MOUSE_BUTTON);
    EXPECT_EQ(events[1].position, Vec2(1280.0f, 0.0f));
    EXPECT_TRUE(events[1].double_click);
    EXPECT_TRUE(events[1].from_touch);
    EXPECT_EQ(events[2].type, InputEvent::Type::MOUSE_WHEEL);
    EXPECT_EQ(events[2].delta, Vec2(0.0f, -1.5f));
    EXPECT_EQ(events[2].position, Vec2(1280.0f, 0.0f));
    EXPECT_EQ(events[3].type, InputEvent::Type::TOUCH);
    EXPECT_TRUE(events[3].pressed);
    EXPECT_EQ(events[3].index, 0);
    EXPECT_EQ(events[3].position, Vec2(320.0f, 400.0f));
    EXPECT_EQ(events[4].type, InputEvent::Type::DRAG);
    EXPECT_EQ(events[4].position, Vec2(640.0f, 400.0f));
    EXPECT_EQ(events[4].relative, Vec2(320.0f, 0.0f));
}

TEST(InputSdl, FingersGetTheLowestFreeIndexAndTwoFingersPinch) {
    Input input; // the default mapping: window 1280 x 720 onto UI 1280 x 720
    input.feed_sdl_event(finger_event(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    input.feed_sdl_event(finger_event(SDL_FINGERDOWN, 2002, 0.5f, 0.5f));
    // Throws away the two touch-down events so that the counts below cover the movement alone.
    input.take_events();
    // The second finger spreads from 320 px to 640 px away from the first.
    input.feed_sdl_event(finger_event(SDL_FINGERMOTION, 2002, 0.75f, 0.5f));
    auto events = input.take_events();
    // One finger motion yields two events, the drag of that finger and then the pinch.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::Type::DRAG);
    EXPECT_EQ(events[0].index, 1);
    EXPECT_EQ(events[1].type, InputEvent::Type::MAGNIFY);
    // The factor is new distance over old, 640 / 320. The position is the midpoint of the fingers
    // after the move: (320 + 960) / 2 = 640.
    EXPECT_FLOAT_EQ(events[1].factor, 2.0f);
    EXPECT_EQ(events[1].position, Vec2(640.0f, 360.0f));

    // Lifting the first finger frees index 0 for the next one; the second keeps index 1.
    input.feed_sdl_event(finger_event(SDL_FINGERUP, 1001, 0.25f, 0.5f));
    input.feed_sdl_event(finger_event(SDL_FINGERDOWN, 3003, 0.1f, 0.1f));
    events = input.take_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].pressed);
    EXPECT_EQ(events[0].index, 0);
    EXPECT_EQ(events[1].index, 0);
    // Fingers 2002 and 3003 remain, the newcomer in the slot that 1001 gave up.
    EXPECT_EQ(input.touches().size(), 2u);
    // Motion or release of a finger never seen down is ignored.
    input.feed_sdl_event(finger_event(SDL_FINGERMOTION, 9999, 0.3f, 0.3f));
    input.feed_sdl_event(finger_event(SDL_FINGERUP, 9999, 0.3f, 0.3f));
    EXPECT_TRUE(input.take_events().empty());
}

TEST(InputSdl, KeysByScancodeWithEchoModsAndText) {
    Input input;
    input.map().add_action("pause", 0.25f);
    input.map().add_binding("pause", InputBinding::key(Key::ESCAPE));
    // Left shift and right control: the side is dropped, and the queued event shows plain
    // MOD_SHIFT and MOD_CTRL.
    input.feed_sdl_event(key_event(SDL_SCANCODE_ESCAPE, true, false, KMOD_LSHIFT | KMOD_RCTRL));
    input.feed_sdl_event(key_event(SDL_SCANCODE_ESCAPE, true, true));
    // The echo was fed before this tick and must not spoil the just-pressed edge of the first
    // event.
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_pressed("pause"));
    EXPECT_TRUE(input.is_key_pressed(Key::ESCAPE));
    input.feed_sdl_event(key_event(SDL_SCANCODE_ESCAPE, false, false));
    // Key state changes as soon as the event is fed, without waiting for begin_tick as the action
    // states do.
    EXPECT_FALSE(input.is_key_pressed(Key::ESCAPE));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Three bytes of UTF-8, a two-byte letter and an x, which must come through unchanged. The x
    // can directly follow the escape because it isn't a hex digit and so doesn't extend it.
    std::strcpy(text.text.text, "\xc3\xa4x");
    input.feed_sdl_event(text);

    auto events = input.take_events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].key, Key::ESCAPE);
    EXPECT_FALSE(events[0].echo);
    EXPECT_EQ(events[0].mods, static_cast<uint32_t>(MOD_SHIFT | MOD_CTRL));
    EXPECT_TRUE(events[1].echo);
    EXPECT_FALSE(events[2].pressed);
    EXPECT_EQ(events[3].type, InputEvent::Type::TEXT);
    EXPECT_EQ(events[3].text, "\xc3\xa4x");
}

TEST(InputSdl, GamepadEventsScaleAxesAndTheQueueIsBounded) {
    Input input;
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 4;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The negative end of SDL's range is one step longer than the positive one. Dividing by 32767
    // alone would give slightly less than -1, and the check asks for exactly -1.
    axis.caxis.value = -32768;
    input.feed_sdl_event(axis);
    EXPECT_EQ(input.get_gamepad_axis(4, GamepadAxis::LEFT_Y), -1.0f);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // SDL triggers run from 0 to 32767, so this is fully pulled.
    axis.caxis.value = 32767;
    input.feed_sdl_event(axis);
    EXPECT_EQ(input.get_gamepad_axis(4, GamepadAxis::TRIGGER_RIGHT), 1.0f);

    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 4;
    // Button state is kept per pad id and, like key state, can be read without a tick.
    button.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    input.feed_sdl_event(button);
    EXPECT_TRUE(input.is_gamepad_button_pressed(4, GamepadButton::DPAD_LEFT));
    // No pad was opened, so there is nothing to rumble.
    EXPECT_FALSE(input.vibrate_gamepad(4, 1.0f, 1.0f, 100));
    EXPECT_FALSE(input.vibrate_handheld(100));

    // The same axis event is sent again and again and still queues each time, so the queue reaches
    // its limit. Without one, a program that stopped taking events would use more and more memory.
    for (int i = 0; i < 3000; ++i) input.feed_sdl_event(axis);
    EXPECT_EQ(input.take_events().size(), Input::MAX_QUEUED_EVENTS);
    EXPECT_TRUE(input.take_events().empty());
}
