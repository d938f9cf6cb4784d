#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/player_controller.h"
#include "platform/core/tween.h"
#include "platform/input/input_event.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_item.h"
#include "platform/ui/label.h"
#include "platform/ui/simple_widgets.h"
#include "ui/hud/countdown_digit.h"
#include "ui/hud/hint_line.h"
#include "ui/hud/hud_exits.h"
#include "ui/hud/modal_slot.h"

class Match;
class Tutorial;
class WorldOverlay;
class TopBar;
class PlayerPanel;
class Minimap;
class FeedColumn;
class PromptPill;
class RespawnOverlay;
class TouchControls;
class Scoreboard;
class RuneMenu;
class PauseMenu;
class EndScreen;

// The whole in-match display of one match: it builds and places every widget, feeds them from the
// running match every frame, shows announcements, kills, achievements and hints, and owns the one modal
// slot through which the rune menu, the pause menu and the results screen appear. It keeps running
// while the game is paused. The match's owner adds it under the match and calls bind once.
class Hud : public plat::CanvasLayer, public PlayerHud {
public:
    static constexpr int LAYER = 10;
    static constexpr double RESULTS_DELAY = 1.8;
    static constexpr float PIN_TIME = 7.0f;

    // Read once in bind: whether touch controls are in use and whether a tutorial may run.
    struct Options {
        bool touch = false;
        bool tutorial = true;
        double matches_played = 0.0;
    };

    Hud();
    ~Hud() override;

    HudExits exits;
    Options options;

    void bind(Match* match);

    // PlayerHud.
    bool blocks_input() const override;
    bool pointer_over_ui() const override;
    void show_shout(const std::string& kind) override;

    void open_rune_menu();
    void close_rune_menu();
    void toggle_pause();
    // An input event that no control took; true when the display used it.
    bool handle_input(const plat::InputEvent& event);

    void on_frame(double delta) override;

    // For the screen, tests and benchmarks.
    Match* match() const { return _m; }
    plat::Control* root() const { return _root; }
    ModalSlot::Kind modal() const { return _slot.kind(); }
    float scores_pinned() const { return _scores_pinned_t; }
    void tap_top_bar();
    const std::vector<std::string>& new_achievements() const { return _new_achievements; }
    Tutorial* tutorial() const { return _tutorial.get(); }
    TopBar* top() const { return _top; }
    Minimap* minimap() const { return _minimap; }
    WorldOverlay* overlay() const { return _overlay; }
    TouchControls* touch() const { return _touch; }
    PromptPill* prompt() const { return _prompt; }
    PromptPill* hint() const { return _hint; }
    FeedColumn* feed() const { return _feed; }
    FeedColumn* log() const { return _log; }
    RespawnOverlay* respawn() const { return _respawn; }
    Scoreboard* scoreboard() const { return _scoreboard; }
    RuneMenu* rune_menu() const { return _rune_menu; }
    PauseMenu* pause_menu() const { return _pause_menu; }
    EndScreen* end_screen() const { return _end_screen; }
    plat::Label* banner() const { return _banner; }
    plat::Control* banner_plate() const { return _banner_plate; }
    plat::Label* countdown() const { return _countdown; }
    plat::Label* toast() const { return _toast; }
    plat::Label* ping() const { return _ping; }
    plat::Button* skip_button() const { return _skip; }

private:
    void _build_widgets();
    void _connect();
    void _update(float delta);
    void _evaluate_hint();
    void _on_announced(const std::string& text, plat::Color color, bool big, int for_team);
    void _on_kill(const std::string& killer, int killer_team, const std::string& victim, int victim_team);
    void _on_ended(int winner);
    void _show_results(int winner);
    void _on_achievement(const std::string& id);
    void _show_modal(ModalSlot::Kind kind);
    void _hide_menus();
    void _log_row(const std::string& text, plat::Color color, int font_size);
    void _set_paused(bool paused);
    plat::Control* _centred(std::unique_ptr<plat::Control> panel);

    Match* _m = nullptr;
    ModalSlot _slot;
    plat::Control* _root = nullptr;
    WorldOverlay* _overlay = nullptr;
    TopBar* _top = nullptr;
    PlayerPanel* _panel = nullptr;
    Minimap* _minimap = nullptr;
    FeedColumn* _feed = nullptr;
    FeedColumn* _log = nullptr;
    RespawnOverlay* _respawn = nullptr;
    plat::Label* _banner = nullptr;
    plat::Control* _banner_plate = nullptr;
    plat::Label* _countdown = nullptr;
    PromptPill* _prompt = nullptr;
    PromptPill* _hint = nullptr;
    plat::Button* _skip = nullptr;
    plat::Label* _toast = nullptr;
    plat::Control* _toast_plate = nullptr;
    TouchControls* _touch = nullptr;
    plat::Button* _pause_button = nullptr;
    plat::ColorRect* _dimmer = nullptr;
    Scoreboard* _scoreboard = nullptr;
    plat::Label* _ping = nullptr;
    RuneMenu* _rune_menu = nullptr;
    PauseMenu* _pause_menu = nullptr;
    EndScreen* _end_screen = nullptr;
    std::unique_ptr<Tutorial> _tutorial;

    float _scores_pinned_t = 0.0f;
    std::vector<std::string> _new_achievements;
    float _hint_t = 0.0f;
    HintLine _hint_line;
    CountdownDigit _count;
    std::shared_ptr<plat::Tween> _banner_tween;
    std::shared_ptr<plat::Tween> _count_tween;
    // A modal closed during this frame's input: the ticks that follow must not see the press that
    // closed it as the fighter's.
    bool _closed_this_frame = false;
};
