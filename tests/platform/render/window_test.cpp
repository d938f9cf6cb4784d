/*
 * Drives the window supplied by the fixture: pushes synthetic SDL events and delivers them through
 * poll_events, tries to open a second window, and switches modes and vsync.
 */
#include <SDL2/SDL.h>

#include <vector>

#include "offscreen_fixture.h"

using namespace plat;

using WindowEventsTest = OffscreenTest;

TEST_F(WindowEventsTest, ListenersSeeEveryEventInOrderAndQuitIsNoted) {
    std::vector<int> seen;
    int first = window().add_event_listener([&](const SDL_Event& e) {
        if (e.type == SDL_USEREVENT) seen.push_back(e.user.code);
    });
    int second = window().add_event_listener([&](const SDL_Event& e) {
        if (e.type == SDL_USEREVENT) seen.push_back(100 + e.user.code);
    });
    // SDL_PushEvent copies the event into its queue, so this one struct can be changed and pushed
    // again.
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = 1;
    SDL_PushEvent(&event);
    event.user.code = 2;
    SDL_PushEvent(&event);
    window().poll_events();
    // Each event reaches both listeners before the next is handled; grouping by listener would
    // give 1, 2, 101, 102.
    EXPECT_EQ(seen, (std::vector<int>{1, 101, 2, 102}));
    EXPECT_FALSE(window().quit_requested());

    // A removed listener hears nothing more; closing the window asks to quit.
    window().remove_event_listener(first);
    seen.clear();
    event.user.code = 3;
    SDL_PushEvent(&event);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window().poll_events();
    EXPECT_EQ(seen, (std::vector<int>{103}));
    EXPECT_TRUE(window().quit_requested());
    // The listener captures the local vector by reference, so it must be gone before the test
    // returns.
    window().remove_event_listener(second);
}

TEST_F(WindowEventsTest, SecondWindowIsRefusedWhileOneIsOpen) {
    WindowSettings settings;
    settings.backend = DisplayBackend::OFFSCREEN;
    std::string error;
    EXPECT_EQ(Window::open(settings, &error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos) << error;
}

TEST_F(WindowEventsTest, ModesAndVsyncAreKept) {
    for (WindowMode mode : {WindowMode::BORDERLESS, WindowMode::FULLSCREEN, WindowMode::WINDOWED}) {
        // A mode change may be refused, so the mode is compared only on success, while the size
        // must stay positive either way.
        if (window().set_mode(mode)) {
            EXPECT_EQ(window().mode(), mode);
        }
        EXPECT_GT(window().size().x, 0);
    }
    window().set_vsync(false);
    EXPECT_FALSE(window().vsync());
}
