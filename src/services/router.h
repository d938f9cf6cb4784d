#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/match_config.h"
#include "platform/core/node.h"
#include "platform/core/tween.h"
#include "platform/ui/simple_widgets.h"
#include "services/service.h"

namespace plat {
class CanvasLayer;
}

// Switches between the two screens, the title screen and the match, always behind a short fade to a
// dark colour. It hands the configuration of the next match from the page that starts it to the match
// being built, keeps an untouched copy of the last one for restarts, and names the title-screen page to
// open after a match. A change runs over several frames: fade out (0.3 s, in game time, also while
// paused), unpause and reset the time scale, swap the screens, wait two drawn frames so the new screen
// is laid out, fade in (0.35 s). While a change runs the fade catches every mouse input; keys pass.
// A player's request during a change starts no second change; one the network forces (start, back to
// the lobby, host lost) is kept and runs once the change is over. Runs while the game is paused.
class Router : public Service<Router>, public plat::Node {
public:
    enum class Screen { NONE, TITLE, MATCH };
    // Who asks for a change: a player's request during a change is dropped, a network one waits.
    enum class Origin { PLAYER, NETWORK };
    using Factory = std::function<std::unique_ptr<plat::Node>()>;

    static constexpr int FADE_LAYER = 100;
    static constexpr double FADE_OUT = 0.3;
    static constexpr double FADE_IN = 0.35;
    static constexpr int SETTLE_FRAMES = 2;
    static constexpr plat::Color FADE_COLOR{0.08f, 0.05f, 0.1f, 1.0f};

    // The screens are made by the factories and placed under `screen_parent`, which must outlive the
    // router. The router itself goes under a Gui, so that its fade layer is drawn and takes the mouse.
    Router(plat::Node* screen_parent, Factory make_title, Factory make_match);
    // Empties the geometry, material and interface caches, in that order: the running game is over.
    ~Router() override;

    // The page the title screen opens when it next starts; it reads it once and sets it back to "".
    std::string menu_page;

    // Shows a screen at once, without a fade: the first screen at launch.
    void show_first(Screen screen);
    // Makes `cfg` the pending configuration and a copy of it the last one, then changes to the match.
    void goto_match(MatchConfig cfg, Origin origin = Origin::PLAYER);
    // The last configuration again, as a fresh copy; nothing when no match was started yet.
    void restart_match();
    void goto_menu(const std::string& page = "", Origin origin = Origin::PLAYER);
    // The pending configuration, handed over once: a second call gives none.
    std::optional<MatchConfig> take_config();

    bool is_busy() const { return _busy; }
    Screen screen() const { return _screen; }
    plat::Node* current_screen() const { return _current; }
    const std::optional<MatchConfig>& last_config() const { return _last; }
    plat::ColorRect* fade_rect() const { return _fade; }

    void on_frame(double delta) override;

private:
    void _change(Screen to, Origin origin);
    void _switch(Screen to);
    void _fade_in();
    void _finish();

    plat::Node* _screen_parent;
    Factory _make_title;
    Factory _make_match;
    plat::CanvasLayer* _layer = nullptr;
    plat::ColorRect* _fade = nullptr;
    plat::Node* _current = nullptr;
    Screen _screen = Screen::NONE;
    std::optional<MatchConfig> _pending;
    std::optional<MatchConfig> _last;
    bool _busy = false;
    Screen _target = Screen::NONE;
    bool _switched = false;        // the running change has put its new screen in place
    int _settle = -1;              // frames still to wait before the fade-in; -1 when not waiting
    Screen _queued = Screen::NONE; // a change the network asked for during a running one
    std::shared_ptr<plat::Tween> _tween;
};
