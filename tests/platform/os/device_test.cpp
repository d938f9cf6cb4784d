/*
 * Covers how a join link is recognised and taken from the command line, and how a Device reports
 * system events, quitting, touch, scale and the lack of a display. Events are built by hand and
 * fed straight to the Device, so no window is needed. The last test changes process-wide
 * environment variables and restores them at the end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/device.h"
#include "platform/os/launch_link.h"

using namespace plat;

TEST(LaunchLink, OnlyAStrictJoinLinkIsTaken) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"quillvarton://join/192.168.1.23", true},
        {"quillvarton://join/10.0.0.1", true},
        {"quillvarton://join/127.0.0.1", true},
        {"quillvarton://join/223.255.255.254", true},
        {"quillvarton://join/1.2.3.0", true},
        {"quillvarton://join/", false},
        {"quillvarton://join/192.168.1", false},
        {"quillvarton://join/192.168.1.23.4", false},
        {"quillvarton://join/192.168.1.256", false},
        {"quillvarton://join/192.168.01.2", false}, // leading zero
        {"quillvarton://join/192.168.1.2/", false}, // trailing path
        {"quillvarton://join/192.168.1.2:24680", false},
        {"quillvarton://join/192.168.1.2 ", false},
        {"quillvarton://join/ 192.168.1.2", false},
        {"quillvarton://join/192.168..2", false},
        {"quillvarton://join/1921.68.1.2", false},
        {"quillvarton://join/0.0.0.0", false}, // no host
        {"quillvarton://join/0.1.2.3", false},
        {"quillvarton://join/224.0.0.1", false},       // multicast
        {"quillvarton://join/255.255.255.255", false}, // broadcast
        {"quillvarton://join/host.example", false},
        {"quillvarton://join/-1.2.3.4", false},
        {"quillvarton://join/+1.2.3.4", false},
        {"QUILLVARTON://JOIN/192.168.1.2", false},
        {"quillvarton://host/192.168.1.2", false},
        {"quillvarton:/join/192.168.1.2", false},
        {"xquillvarton://join/192.168.1.2", false},
        {"192.168.1.2", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_join_link(c.text), c.ok);
    }
    std::string with_nul("quillvarton://join/1.2.3.4\0evil", 32);
    EXPECT_FALSE(is_join_link(with_nul));
}

TEST(LaunchLink, TheLinkMustBeTheOnlyArgument) {
    const std::string link = "quillvarton://join/192.168.1.23";
    struct Case {
        std::vector<const char*> argv;
        std::string pending;
    };
    const Case cases[] = {
        {{"quillvarton", link.c_str()}, link},
        {{"quillvarton"}, ""},
        {{"quillvarton", link.c_str(), "--fullscreen"}, ""},
        {{"quillvarton", "--connect", link.c_str()}, ""},
        {{"quillvarton", "quillvarton://join/192.168.1.999"}, ""},
        {{"quillvarton", "--user-data=/tmp/x"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.argv.size() << " arguments");
        // A fresh Device for each case, so a link taken in one can't show up as pending in the
        // next.
        Device device;
        device.take_command_line(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(device.pending_link(), c.pending);
    }
    // Once cleared, the link no longer counts as pending, so a caller can act on it once.
    Device device;
    const char* argv[] = {"quillvarton", link.c_str()};
    device.take_command_line(2, argv);
    device.clear_pending_link();
    EXPECT_EQ(device.pending_link(), "");
}

TEST(DeviceTest, SystemEventsReachTheGame) {
    Device device;
    int resumed = 0, focused = 0;
    device.resumed.connect([&] { ++resumed; });
    device.focus_in.connect([&] { ++focused; });

    // SDL_Event is a union, so it is zeroed here and again before each change of event type; no
    // bytes of the previous kind remain.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    device.feed_sdl_event(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    device.feed_sdl_event(e);
    e = {};
    e.type = SDL_APP_DIDENTERFOREGROUND;
    device.feed_sdl_event(e);
    // Three events give one signal each: losing focus raises neither counter, gaining it raises
    // only focused, and entering the foreground raises only resumed.
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(focused, 1);

    EXPECT_FALSE(device.is_quit_requested());
    e = {};
    e.type = SDL_QUIT;
    device.feed_sdl_event(e);
    EXPECT_TRUE(device.is_quit_requested());
    // A second Device, because the first already has its quit flag set and would pass whatever
    // request_quit() did.
    Device other;
    other.request_quit();
    EXPECT_TRUE(other.is_quit_requested());
}

TEST(DeviceTest, ADesktopWithoutVideoIsNoPhoneAndHasNoTouchScreen) {
    Device device;
    EXPECT_FALSE(Device::is_phone());
    EXPECT_FALSE(Device::os_name().empty());
    EXPECT_FALSE(device.has_touch_screen());
    // With no video started there is no screen to measure, and the scale falls back to exactly 1.
    EXPECT_EQ(device.content_scale(), 1.0f);
}

TEST(DeviceTest, HeadlessWithoutADisplayOrOnTheOffscreenDriver) {
    Device device;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // The values are copied because the setenv and unsetenv calls below may invalidate what getenv
    // returned. The pointers are kept only to tell an unset variable from one set to an empty
    // text.
    std::string saved_display = display ? display : "", saved_wayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(device.is_headless());
    // Either variable alone is enough to count as having a display, so each is tried with the
    // other unset.
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_FALSE(device.is_headless());
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":0", 1);
    EXPECT_FALSE(device.is_headless());

    // A window on the offscreen driver has no display, whatever the environment says.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Where the offscreen driver can't start, these checks are skipped rather than failed. DISPLAY
    // is still ":0" here, so a headless answer must come from the driver.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        EXPECT_TRUE(device.is_headless());
        EXPECT_FALSE(device.has_touch_screen());
        // SDL counts subsystem starts, so this balances the one above and leaves video off for
        // later tests.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    if (display)
        setenv("DISPLAY", saved_display.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (wayland)
        setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
    else
        unsetenv("WAYLAND_DISPLAY");
}
