/*
 * Builds the in-match display under one full-screen root control and drives it from the bound
 * match. Match events arrive through _connect and become banner, log, feed or results, while
 * on_frame polls the rest: interaction, countdown, respawn, scoreboard, ping and hints. Menus and
 * the results screen go through the modal slot, whose hooks call back into _set_paused,
 * _show_modal and _hide_menus. The raw widget pointers refer to children owned by the control
 * tree, and those for optional widgets stay null when the widget is not built. bind must run
 * before anything that touches a widget.
 */
#include "ui/hud/hud.h"

#include <algorithm>
#include <cmath>

#include "game/camera_rig.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/tutorial.h"
#include "platform/core/format.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "platform/ui/style_box_flat.h"
#include "services/net.h"
#include "services/profile.h"
#include "ui/hud/end_screen.h"
#include "ui/hud/feed_column.h"
#include "ui/hud/hud_text.h"
#include "ui/hud/minimap.h"
#include "ui/hud/pause_menu.h"
#include "ui/hud/player_panel.h"
#include "ui/hud/prompt_pill.h"
#include "ui/hud/respawn_overlay.h"
#include "ui/hud/rune_menu.h"
#include "ui/hud/scoreboard.h"
#include "ui/hud/top_bar.h"
#include "ui/hud/touch_controls.h"
#include "ui/hud/world_overlay.h"
#include "ui/ui_theme.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"

using plat::Color;
using plat::Control;
using plat::Side;
using plat::Vec2;
using Preset = plat::Control::LayoutPreset;
using Grow = plat::Control::GrowDirection;

namespace {

// The shared plate tint; the banner and the toast take its red, green and blue and put in their
// own alpha, 0.72 and 0.7.
const Color PLATE{0.119f, 0.077f, 0.046f, 1.0f};

// Without a Net instance this is false, so a purely local match counts as no LAN match.
bool lan_match() {
    Net* net = Net::instance();
    return net && net->in_match();
}

// Anchors the control at a point of its parent (fractions) with its top-left corner at the offset.
void place(Control& c, float ax, float ay, Vec2 offset, Vec2 size = Vec2(0.0f)) {
    // Both anchors of an axis sit on the same fraction, so the control keeps its size when the
    // parent is resized. With ax 0.5, offset -450 and width 900 on a parent 1280 wide, the left
    // edge lands at 640 - 450 = 190 and the right edge at 1090. A size of zero leaves the extent
    // to the control's own minimum size.
    c.set_anchor(Side::LEFT, ax);
    c.set_anchor(Side::RIGHT, ax);
    c.set_anchor(Side::TOP, ay);
    c.set_anchor(Side::BOTTOM, ay);
    c.set_offset(Side::LEFT, offset.x);
    c.set_offset(Side::TOP, offset.y);
    c.set_offset(Side::RIGHT, offset.x + size.x);
    c.set_offset(Side::BOTTOM, offset.y + size.y);
}

// The label ignores the mouse, so text lying over the field does not take clicks meant for what is
// below it.
std::unique_ptr<plat::Label> hud_label(int size, const Color& colour = UiTheme::CREAM) {
    auto l = UiTheme::label("", size, colour, true);
    l->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}

// The label on a plate of its own that shrinks to the text.
std::unique_ptr<plat::PanelContainer> plated(std::unique_ptr<plat::Label> label, std::shared_ptr<plat::StyleBoxFlat> box) {
    // The label becomes the plate's one and only child here, which is why _build_widgets can fetch
    // it back as child 0.
    auto plate = std::make_unique<plat::PanelContainer>();
    plate->add_theme_stylebox_override("panel", std::move(box));
    plate->set_mouse_filter(Control::MouseFilter::IGNORE);
    plate->add_child(std::move(label));
    return plate;
}

// May be null, so callers test it before use.
plat::Input* game_input() { return GameServices::get().input(); }

// Accepts the initial press alone: releases and key repeats are refused, otherwise holding the
// pause key would flip the menu open and shut.
bool is_action(const plat::InputEvent& e, std::string_view action) {
    plat::Input* in = game_input();
    if (!in || !e.pressed || e.echo) return false;
    return in->map().event_is_action(e, action);
}

} // namespace

// The slot decides which modal is up and these hooks carry the decision out, so the slot needs no
// knowledge of widgets. They capture this, which works because the slot is a member and dies with
// the display.
Hud::Hud()
    : plat::CanvasLayer(LAYER), _slot(ModalSlot::Hooks{
                                    [] { return lan_match(); },
                                    [this](bool p) { _set_paused(p); },
                                    [](const char* s) { UiTheme::sound(s); },
                                    [this](ModalSlot::Kind k) { _show_modal(k); },
                                    [this] { _hide_menus(); },
                                }) {
    set_name("Hud");
    // The display pauses the tree itself, so it has to go on processing then; otherwise its own
    // menu could not lift the pause.
    set_process_mode(ProcessMode::ALWAYS);
}

// Defaulted here and not in the header, because destroying the unique_ptr to Tutorial needs the
// complete type and the header only declares it.
Hud::~Hud() = default;

void Hud::_set_paused(bool paused) {
    if (plat::SceneTree* t = tree()) t->set_paused(paused);
    // Set on every unpause; blocks_input stays true until on_frame clears it, so the key that
    // closed a menu does not also act in the game.
    if (!paused) _closed_this_frame = true;
}

void Hud::bind(Match* match) {
    // The first match wins: a second call, or a null match, changes nothing.
    if (_m || !match) return;
    _m = match;
    // A tutorial needs a match that is neither a demo nor on the LAN, the option switched on and a
    // configuration, which must be chapter 0 or find fewer than three matches played.
    bool can_tutor = !match->demo && !lan_match() && options.tutorial &&
                     (match->config && (match->config->chapter == 0 || options.matches_played < 3.0));
    if (can_tutor && match->player) {
        // Must come before _build_widgets, which looks at _tutorial to size the hint pill and to
        // decide on the skip button.
        _tutorial = std::make_unique<Tutorial>(*match, options.touch);
        _tutorial->finished.connect([this] {
            if (_skip) _skip->hide();
            if (_overlay) _overlay->objective.reset();
            _hint_line.forget();
        }, _root);
    }
    // The widgets come first because the event handlers write straight into them without null
    // checks.
    _build_widgets();
    _connect();
    // Touches reach the touch controls before any control; what no control takes comes back here.
    if (plat::Gui* g = _root->gui()) {
        if (_touch) {
            TouchControls* touch = _touch;
            // Lets the touch controls ask whether a control lies under a point, so they can leave
            // that touch to it.
            touch->control_takes = [g](Vec2 p) { return g->control_at(p) != nullptr; };
            g->add_raw_input_handler([touch](const plat::InputEvent& e) { return touch->handle(e); }, this);
        }
        // handle_input answers true for events it used, which tells the interface they are dealt
        // with.
        g->add_unhandled_input_handler([this](const plat::InputEvent& e) { return handle_input(e); }, this);
    }
}

// Anchored at the centre and growing both ways, the panel stays centred when its content changes
// size. Ownership passes to the root; the caller gets a plain pointer and casts it back to the
// concrete type.
Control* Hud::_centred(std::unique_ptr<Control> panel) {
    panel->set_anchors_preset(Preset::CENTER);
    panel->set_h_grow_direction(Grow::BOTH);
    panel->set_v_grow_direction(Grow::BOTH);
    return _root->add_child(std::move(panel));
}

void Hud::_build_widgets() {
    auto root = std::make_unique<Control>("HudRoot");
    root->set_anchors_and_offsets_preset(Preset::FULL_RECT);
    // The root covers the whole screen, so it must ignore the mouse or it would catch every click
    // on the game.
    root->set_mouse_filter(Control::MouseFilter::IGNORE);
    root->set_theme(UiTheme::theme());
    _root = add_child(std::move(root));
    int teams = _m->team_count;

    auto overlay = std::make_unique<WorldOverlay>();
    overlay->m = _m;
    overlay->set_anchors_and_offsets_preset(Preset::FULL_RECT);
    _overlay = _root->add_child(std::move(overlay));

    auto top = std::make_unique<TopBar>();
    top->m = _m;
    // The bar's width depends on the number of teams; shifting it left by half that width centres
    // it.
    place(*top, 0.5f, 0.0f, Vec2(-TopBar::width_for(teams) / 2.0f, 8.0f));
    top->tapped.connect([this] { tap_top_bar(); }, _root);
    _top = _root->add_child(std::move(top));

    auto panel = std::make_unique<PlayerPanel>();
    panel->m = _m;
    place(*panel, 0.0f, 0.0f, Vec2(12.0f), Vec2(270.0f, 110.0f));
    _panel = _root->add_child(std::move(panel));

    auto minimap = std::make_unique<Minimap>();
    minimap->setup(_m);
    Vec2 mm = minimap->get_minimum_size();
    // Placed from the right edge: the map starts its own width plus 16 to the left, which leaves a
    // margin of 16.
    place(*minimap, 1.0f, 0.0f, Vec2(-mm.x - 16.0f, 16.0f));
    _minimap = _root->add_child(std::move(minimap));

    auto feed = std::make_unique<FeedColumn>(true, 0.6f, 10, 10);
    // The row of touch buttons starts at its usual height or below the minimap with its frame,
    // whichever is lower on the screen.
    float touch_row = std::max(TouchControls::TOP_ROW_Y, 16.0f + mm.y + Minimap::FRAME + 30.0f);
    // With touch the feed must clear that button row, hence 46 below its position; without touch
    // it sits just below the minimap.
    float feed_y = options.touch ? touch_row + 22.0f + 24.0f : mm.y + 26.0f;
    if (options.touch) feed_y = std::max(feed_y, mm.y + 84.0f);
    // -330 plus the width of 314 ends at -16, in line with the minimap's right edge.
    place(*feed, 1.0f, 0.0f, Vec2(-330.0f, feed_y), Vec2(314.0f, 0.0f));
    _feed = _root->add_child(std::move(feed));

    auto log = std::make_unique<FeedColumn>(false, 0.5f, 8, 8);
    place(*log, 0.0f, 0.0f, Vec2(12.0f, 116.0f), Vec2(420.0f, 0.0f));
    _log = _root->add_child(std::move(log));

    auto respawn = std::make_unique<RespawnOverlay>();
    respawn->m = _m;
    respawn->set_anchors_and_offsets_preset(Preset::FULL_RECT);
    _respawn = _root->add_child(std::move(respawn));

    auto banner = plated(hud_label(32), UiTheme::box(Color{PLATE.r, PLATE.g, PLATE.b, 0.72f},
                                                      Color{UiTheme::GOLD.r, UiTheme::GOLD.g, UiTheme::GOLD.b, 0.7f},
                                                      28, 2, 28));
    // The label was moved into the plate, so the pointer to it is fetched from there. Text and
    // colour are set on the label, position, scale and fading on the plate.
    _banner = static_cast<plat::Label*>(banner->child_controls()[0]);
    _banner->set_vertical_alignment(plat::VerticalAlignment::CENTER);
    place(*banner, 0.5f, 0.0f, Vec2(0.0f, 124.0f));
    // The plate has no width of its own; growing both ways keeps it centred whatever the length of
    // the text.
    banner->set_h_grow_direction(Grow::BOTH);
    banner->hide();
    _banner_plate = _root->add_child(std::move(banner));

    auto count = hud_label(96);
    count->add_theme_constant_override("outline_size", 18);
    count->add_theme_color_override("font_outline_color", UiTheme::INK);
    place(*count, 0.5f, 0.5f, Vec2(-400.0f, -110.0f), Vec2(800.0f, 0.0f));
    _countdown = _root->add_child(std::move(count));

    auto prompt = std::make_unique<PromptPill>();
    // Spans 84 to 28 above the bottom edge. The hint pill below is placed higher, ending at 106
    // above the edge, or at 100 during a tutorial, so the two do not overlap.
    place(*prompt, 0.5f, 1.0f, Vec2(-450.0f, -84.0f), Vec2(900.0f, 56.0f));
    _prompt = _root->add_child(std::move(prompt));

    auto hint = std::make_unique<PromptPill>();
    // Tutorial steps are the main text while they run, so they get a larger font and a bigger pill
    // than ordinary hints.
    if (_tutorial) {
        hint->font_size = 20;
        place(*hint, 0.5f, 1.0f, Vec2(-500.0f, -160.0f), Vec2(1000.0f, 60.0f));
    } else {
        hint->font_size = 15;
        place(*hint, 0.5f, 1.0f, Vec2(-450.0f, -150.0f), Vec2(900.0f, 44.0f));
    }
    _hint = _root->add_child(std::move(hint));

    if (_tutorial) {
        auto skip = UiTheme::button(Defs::t("Tutorial überspringen"), [this] {
            if (_tutorial) _tutorial->skip();
        }, Vec2(260.0f, 46.0f));
        skip->add_theme_font_size_override("font_size", 16);
        place(*skip, 0.0f, 0.0f, Vec2(12.0f, 230.0f), Vec2(260.0f, 46.0f));
        _skip = _root->add_child(std::move(skip));
    }

    auto toast = plated(hud_label(20, UiTheme::GOLD),
                        UiTheme::box(Color{PLATE.r, PLATE.g, PLATE.b, 0.7f}, UiTheme::GOLD, 20, 2, 18));
    _toast = static_cast<plat::Label*>(toast->child_controls()[0]);
    place(*toast, 0.5f, 0.0f, Vec2(0.0f, 200.0f));
    toast->set_h_grow_direction(Grow::BOTH);
    // Starts transparent rather than hidden; _on_achievement just sets the alpha to 1 and fades it
    // out again.
    toast->set_modulate(Color{1, 1, 1, 0});
    _toast_plate = _root->add_child(std::move(toast));

    if (options.touch) {
        auto touch = std::make_unique<TouchControls>();
        touch->set_anchors_and_offsets_preset(Preset::FULL_RECT);
        touch->top_row_y = touch_row;
        _touch = _root->add_child(std::move(touch));
        auto pause = UiTheme::button("II", [this] { toggle_pause(); }, Vec2(64.0f, 56.0f));
        // The right edge falls at -mm.x - 32, which leaves a gap of 16 to the minimap.
        place(*pause, 1.0f, 0.0f, Vec2(-mm.x - 96.0f, 16.0f), Vec2(64.0f, 56.0f));
        _pause_button = _root->add_child(std::move(pause));
        // A player controller needs the touch controls to read from; the cast skips a player unit
        // driven by another kind of controller.
        if (_m->player)
            if (auto* pc = dynamic_cast<PlayerController*>(_m->player->controller.get())) pc->touch = _touch;
    }

    auto dimmer = std::make_unique<plat::ColorRect>(Color{0.083f, 0.053f, 0.032f, 0.6f});
    dimmer->set_anchors_and_offsets_preset(Preset::FULL_RECT);
    // Stops the mouse, so while a modal is up clicks beside its panel do not reach the widgets
    // behind.
    dimmer->set_mouse_filter(Control::MouseFilter::STOP);
    dimmer->hide();
    _dimmer = _root->add_child(std::move(dimmer));

    auto board = std::make_unique<Scoreboard>();
    board->build(_m);
    board->hide();
    // Built once and kept hidden; _update toggles it and refreshes it while it shows.
    _scoreboard = static_cast<Scoreboard*>(_centred(std::move(board)));

    Net* net = Net::instance();
    // Only a client in a network match gets the ping line. On the host and in local play _ping
    // stays null and _update skips it.
    if (net && net->in_match() && !net->is_host()) {
        auto ping = hud_label(14);
        ping->add_theme_constant_override("outline_size", 6);
        ping->add_theme_color_override("font_outline_color", UiTheme::INK);
        place(*ping, 1.0f, 0.0f, Vec2(-172.0f, 176.0f), Vec2(160.0f, 0.0f));
        _ping = _root->add_child(std::move(ping));
    }
    if (_m->player)
        if (auto* pc = dynamic_cast<PlayerController*>(_m->player->controller.get())) pc->hud = this;
}

void Hud::_connect() {
    // Events of other kinds fall through all three tests and are ignored here.
    _m->events.connect(
        [this](const MatchEvent& e) {
            if (const auto* a = std::get_if<MatchEvents::Announced>(&e))
                _on_announced(a->text, a->color, a->big, a->for_team);
            else if (const auto* d = std::get_if<MatchEvents::Died>(&e))
                _on_kill(d->killer_name, d->killer_team, d->victim_name, d->victim_team);
            else if (const auto* end = std::get_if<MatchEvents::Ended>(&e))
                _on_ended(end->winner);
        },
        _root);
    _m->rune_menu_requested.connect([this] { open_rune_menu(); }, _root);
    // Without a profile no achievement toasts appear; the rest of the display works the same.
    if (Profile* p = Profile::instance())
        p->achievement_unlocked.connect([this](std::string id) { _on_achievement(id); }, _root);
}

// True while any modal is open and for the remainder of the frame in which one closed.
bool Hud::blocks_input() const { return !_slot.empty() || _closed_this_frame; }

bool Hud::pointer_over_ui() const {
    plat::Gui* g = _root ? _root->gui() : nullptr;
    return g && g->is_pointer_over_ui();
}

void Hud::show_shout(const std::string& kind) {
    std::string text = HudText::shout(kind);
    // The shout floats 1.6 above the player's centre and is also logged. Without a player only the
    // log row is written, and that row needs the widgets from bind.
    if (_m && _m->player)
        GameServices::get().fx_text(_m->player->center() + plat::Vec3(0.0f, 1.6f, 0.0f), text, Color::hex("ffe27a"), 1.3f);
    _log_row(plat::format(Defs::t("Du: „%s“"), text), Color::hex("ffe27a"), 17);
}

// A second tap while the board is pinned drops the pin; otherwise the tap starts a full PIN_TIME,
// which _update counts down.
void Hud::tap_top_bar() { _scores_pinned_t = _scores_pinned_t > 0.0f ? 0.0f : PIN_TIME; }

void Hud::open_rune_menu() {
    // Any open modal, the rune menu itself included, makes the request void.
    if (!_slot.empty() || !_m) return;
    // Built on first use and kept for later openings. It has to exist before the slot opens, since
    // _show_modal finds the panel through _rune_menu.
    if (!_rune_menu) {
        auto menu = std::make_unique<RuneMenu>();
        menu->build(_m);
        menu->closed.connect([this] { close_rune_menu(); }, _root);
        menu->hide();
        _rune_menu = static_cast<RuneMenu*>(_centred(std::move(menu)));
    }
    _slot.open_runes();
    // The menu outlives a single opening, so its content is brought up to date each time.
    _rune_menu->refresh();
}

void Hud::close_rune_menu() {
    // The test keeps a late close request from shutting a pause menu or the results.
    if (_slot.kind() == ModalSlot::Kind::RUNES) _slot.close();
}

void Hud::toggle_pause() {
    if (!_m) return;
    bool ended = _m->state == Match::State::ENDED;
    // The menu is created only when this call can really open it: no modal up and the match still
    // running.
    if (_slot.kind() == ModalSlot::Kind::NONE && !ended && !_pause_menu) {
        auto menu = std::make_unique<PauseMenu>();
        menu->build(exits);
        // Resuming is the same toggle, so the button and the pause key take one path through the
        // slot.
        menu->resumed.connect([this] { toggle_pause(); }, _root);
        menu->hide();
        _pause_menu = static_cast<PauseMenu*>(_centred(std::move(menu)));
    }
    _slot.toggle_pause(ended);
}

void Hud::_show_modal(ModalSlot::Kind kind) {
    Control* panel = nullptr;
    if (kind == ModalSlot::Kind::RUNES) panel = _rune_menu;
    if (kind == ModalSlot::Kind::PAUSE) panel = _pause_menu;
    if (kind == ModalSlot::Kind::END) panel = _end_screen;
    _scoreboard->hide();
    _dimmer->show();
    // The dimmer goes to the front first and the panel after it, so the panel ends up above the
    // dimmer and everything else below.
    _dimmer->move_to_front();
    // If the panel has not been built, the dimmer alone is shown.
    if (!panel) return;
    panel->show();
    panel->move_to_front();
    UiTheme::pop_in(*panel);
    // Focus is given once the panel is visible, so keyboard or gamepad can work the menu at once.
    if (kind == ModalSlot::Kind::PAUSE) _pause_menu->focus_first();
    if (kind == ModalSlot::Kind::END)
        if (plat::Button* b = _end_screen->focus_button(); b && b->gui()) b->grab_focus();
}

// Leaves the results screen alone; the two menus may not have been built yet, hence the tests.
void Hud::_hide_menus() {
    if (_rune_menu) _rune_menu->hide();
    if (_pause_menu) _pause_menu->hide();
    _dimmer->hide();
}

void Hud::_on_announced(const std::string& text, Color color, bool big, int for_team) {
    // Drops announcements addressed to another team before they reach the log or the banner.
    if (!_m || !HudText::for_player(for_team, _m->player_team)) return;
    if (!big) {
        _log_row(text, color.lightened(0.3f), 15);
        return;
    }
    // An earlier tween would go on writing scale and alpha of the same plate and fade the new text
    // out too soon.
    if (_banner_tween) _banner_tween->kill();
    _banner->set_text(text);
    _banner->add_theme_color_override("font_color", color.lightened(0.25f));
    plat::Control* b = _banner_plate;
    // Half the minimum size for the new text is the plate's middle, so it shrinks from 1.4 to 1
    // around its centre.
    b->set_pivot_offset(b->combined_minimum_size() * 0.5f);
    b->set_scale(Vec2(1.4f));
    b->set_modulate(Color{1, 1, 1, 1});
    b->show();
    _banner_tween = tree()->create_tween(b);
    // Keeps the animation running while the tree is paused.
    _banner_tween->set_process_mode(ProcessMode::ALWAYS);
    _banner_tween->set_trans(plat::Tween::Trans::BACK).set_ease(plat::Tween::Ease::OUT);
    _banner_tween->tween_property<Vec2>([b] { return b->scale(); }, [b](const Vec2& s) { b->set_scale(s); },
                                        Vec2(1.0f), 0.35);
    // The whole run lasts 0.35 + 2.4 + 0.5 = 3.25 seconds. The final alpha of 0 lies under the
    // 0.02 limit in _update, which then hides the plate.
    _banner_tween->tween_interval(2.4);
    _banner_tween->set_trans(plat::Tween::Trans::LINEAR);
    _banner_tween->tween_property<Color>([b] { return b->modulate(); }, [b](const Color& c) { b->set_modulate(c); },
                                         Color{1, 1, 1, 0}, 0.5);
}

void Hud::_log_row(const std::string& text, Color color, int font_size) {
    FeedColumn::Row row;
    row.parts.push_back({text, color});
    row.font_size = font_size;
    _log->push(std::move(row));
}

void Hud::_on_kill(const std::string& killer, int killer_team, const std::string& victim, int victim_team) {
    FeedColumn::Row row;
    row.bold = true;
    row.font_size = 14;
    // Each name takes the light shade of its own team, so the row shows who struck whom without
    // further words.
    row.parts.push_back({HudText::plain_name(killer), HudText::team_light(killer_team, _m->team_count)});
    row.parts.push_back({"  »  ", UiTheme::GOLD});
    row.parts.push_back({HudText::plain_name(victim), HudText::team_light(victim_team, _m->team_count)});
    _feed->push(std::move(row));
}

void Hud::_on_achievement(const std::string& id) {
    // Collected for the results screen, which receives the list in _show_results.
    _new_achievements.push_back(id);
    // An id that is not in the table is shown as it is.
    std::string title = id;
    for (const Profile::Achievement& a : Profile::ACHIEVEMENTS)
        if (id == a.id) title = Defs::t(a.title);
    _toast->set_text(plat::format(Defs::t("★ Erfolg: %s"), title));
    _toast_plate->set_modulate(Color{1, 1, 1, 1});
    UiTheme::sound("equip");
    plat::Control* toast = _toast_plate;
    auto fade = tree()->create_tween(toast);
    fade->set_process_mode(ProcessMode::ALWAYS);
    // Stands for 3 seconds, then fades within 0.6, also during a pause.
    fade->tween_interval(3.0);
    fade->tween_property<Color>([toast] { return toast->modulate(); }, [toast](const Color& c) { toast->set_modulate(c); },
                                Color{1, 1, 1, 0}, 0.6);
}

void Hud::_on_ended(int winner) {
    // The timer belongs to the display: leaving the match before it fires frees it with the display.
    tree()->create_timer(RESULTS_DELAY, [this, winner] { _show_results(winner); }, this, plat::Timer::Clock::REAL,
                         ProcessMode::ALWAYS);
}

void Hud::_show_results(int winner) {
    // Guards against a second end event: the results screen is built once. Achievements unlocked
    // during the delay are still included, as the list is read only now.
    if (!_m || _end_screen) return;
    auto screen = std::make_unique<EndScreen>();
    screen->build(*_m, winner, _new_achievements, exits);
    screen->hide();
    // Must be set before _slot.end, because _show_modal looks the panel up there.
    _end_screen = static_cast<EndScreen*>(_centred(std::move(screen)));
    _slot.end();
}

bool Hud::handle_input(const plat::InputEvent& e) {
    if (!_m) return false;
    // Pause backs out of the rune menu first and otherwise toggles the pause menu. On the results
    // screen it does nothing but still counts as used.
    if (is_action(e, "pause")) {
        if (_slot.kind() == ModalSlot::Kind::RUNES)
            close_rune_menu();
        else if (_slot.kind() != ModalSlot::Kind::END)
            toggle_pause();
        return true;
    }
    // For a dead player the interact key moves on to the next spawn choice, unless a modal is
    // open.
    if (is_action(e, "interact") && _m->player && !_m->player->alive && _slot.empty()) {
        _m->cycle_player_spawn();
        return true;
    }
    return false;
}

void Hud::on_frame(double delta) {
    _update(float(delta));
    // Cleared after the update, so the block covers the whole frame in which the modal closed.
    _closed_this_frame = false;
}

void Hud::_update(float delta) {
    // Without a player nothing below is refreshed, the scoreboard included.
    if (!_m || !_m->player || !_root) return;
    Unit& p = *_m->player;
    // 1-2: the interaction and its prompt.
    Interaction it = p.alive ? _m->find_interaction(&p) : Interaction{};
    // A dead player gets an empty interaction, which clears the marker and the prompt.
    _overlay->set_interaction(it);
    if (_touch) {
        // The touch controls step aside while a modal is open.
        _touch->set_visible(_slot.empty());
        _touch->action_label = it.label;
        _touch->has_special = p.kit && p.kit->has_special;
        // A unit without a kit reports 1, fully ready.
        _touch->special_ready = p.kit ? p.kit->special_ready() : 1.0f;
        // The touch controls carry the action label themselves, so the pill stays empty.
        _prompt->set_prompt("");
    } else if (it.kind == Interaction::Kind::HINT) {
        // A hint explains and cannot be triggered, so it has no key and its own reddish colour.
        _prompt->set_prompt(it.label, "", Color::hex("ff9a8a"));
    } else {
        // Passing is on Q, other interactions on E; with an empty label the key is left out too.
        _prompt->set_prompt(it.label, it.label.empty() ? "" : (it.kind == Interaction::Kind::PASS ? "Q" : "E"));
    }
    // 3: the countdown.
    if (auto text = _count.update(_m->state == Match::State::INTRO, _m->intro_t)) {
        // No value means the label stays as it is; an empty text clears it without an animation.
        _countdown->set_text(*text);
        if (!text->empty()) {
            if (_count_tween) _count_tween->kill();
            // The label is 800 wide, so 400 is its middle and the digit shrinks from 1.8 in place.
            _countdown->set_pivot_offset(Vec2(400.0f, _countdown->size().y * 0.5f));
            _countdown->set_scale(Vec2(1.8f));
            _countdown->set_modulate(Color{1, 1, 1, 1});
            plat::Label* c = _countdown;
            _count_tween = tree()->create_tween(_countdown);
            _count_tween->set_process_mode(ProcessMode::ALWAYS);
            _count_tween->set_trans(plat::Tween::Trans::BACK).set_ease(plat::Tween::Ease::OUT);
            _count_tween->tween_property<Vec2>([c] { return c->scale(); }, [c](const Vec2& s) { c->set_scale(s); },
                                               Vec2(1.0f), 0.35);
        }
    }
    // 4: the respawn overlay.
    if (!p.alive && _m->state == Match::State::PLAYING)
        _respawn->show_for(p.respawn_t);
    else
        _respawn->hide_now();
    // 5: the banner shows while it has words and is not faded out.
    _banner_plate->set_visible(!_banner->text().empty() && _banner_plate->modulate().a > 0.02f);
    // 6: the scoreboard.
    _scores_pinned_t = std::max(0.0f, _scores_pinned_t - delta);
    plat::Input* in = game_input();
    bool held = in && in->is_action_pressed("scoreboard");
    // Holding the key or a running pin shows the board, but an open modal wins over both.
    bool show_board = (held || _scores_pinned_t > 0.0f) && _slot.empty();
    _scoreboard->set_visible(show_board);
    if (show_board) _scoreboard->refresh();
    // 7: the ping line.
    if (_ping)
        if (Net* net = Net::instance()) {
            _ping->set_text(HudText::ping_text(net->ping_ms));
            _ping->add_theme_color_override("font_color", HudText::ping_color(net->ping_ms));
        }
    // 8: hints.
    _hint_line.age(delta);
    // The timer starts at 0, so the first frame evaluates at once and later ones about once a
    // second. A running tutorial is evaluated every frame instead, because its target and text
    // follow the player's progress.
    _hint_t -= delta;
    bool tutoring = _tutorial && _tutorial->active();
    if (tutoring) _tutorial->update(delta);
    if (tutoring || _hint_t <= 0.0f) {
        _hint_t = 1.0f;
        _evaluate_hint();
    }
}

void Hud::_evaluate_hint() {
    Unit& p = *_m->player;
    if (_tutorial && _tutorial->active()) {
        // The objective marker vanishes while the player is dead and returns on respawn.
        _overlay->objective = p.alive ? _tutorial->target() : std::nullopt;
        // The index counts from 0: index 2 of 6 steps reads "3/6" before the text. Once the index
        // has reached the step count, the text stands without a number.
        std::string text = _tutorial->index >= _tutorial->step_count()
                               ? _tutorial->text()
                               : plat::format("%d/%d  %s", std::min(_tutorial->index + 1, _tutorial->step_count()),
                                              _tutorial->step_count(), _tutorial->text());
        _hint->set_prompt(text, "", Color::hex("ffe9a8"));
        return;
    }
    // The limit is lower than the tutorial's: outside chapter 0 with exactly two matches played, a
    // tutorial may run but no hints follow it.
    bool hints_on = _m->config && (_m->config->chapter == 0 || options.matches_played < 2.0);
    if (!hints_on || !p.alive) {
        _hint->set_prompt("");
        return;
    }
    // The facts are gathered afresh each time; the hint line then compares the choice with what
    // stands there and returns an empty text once it has stood too long.
    _hint->set_prompt(_hint_line.show(HintLine::choose(HintLine::facts(*_m))), "", Color::hex("ffe9a8"));
}
