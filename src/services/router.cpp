/*
 * Moves the game from one screen to another behind a fade, as a chain in which each step starts
 * the next. A request enters through _change, whose tween ends in a deferred _switch; that step
 * sets _settle, on_frame counts it down and calls _fade_in, and _finish releases _busy and starts
 * a queued request. Without a tree, _change swaps directly. The configuration or page is stored
 * before _change is called, so the new screen can pick it up.
 */
#include "services/router.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/canvas_item.h"
#include "ui/ui_theme.h"

Router::Router(plat::Node* screen_parent, Factory make_title, Factory make_match)
    : plat::Node("Router"), _screen_parent(screen_parent), _make_title(std::move(make_title)),
      _make_match(std::move(make_match)) {
    set_process_mode(ProcessMode::ALWAYS);
    _layer = add_child(std::make_unique<plat::CanvasLayer>(FADE_LAYER));
    _fade = _layer->add_child(std::make_unique<plat::ColorRect>(FADE_COLOR));
    _fade->set_name("Fade");
    _fade->set_anchors_and_offsets_preset(plat::Control::LayoutPreset::FULL_RECT);
    _fade->set_modulate(plat::Color{1.0f, 1.0f, 1.0f, 0.0f});
    _fade->set_mouse_filter(plat::Control::MouseFilter::IGNORE);
}

Router::~Router() {
    // The tween's callbacks hold this router, so it is stopped before the members go.
    if (_tween) _tween->kill();
    Mats::clear_cache();
    Meshes::clear_cache();
    UiTheme::clear_cache();
}

void Router::show_first(Screen screen) {
    _switch(screen);
}

void Router::goto_match(MatchConfig cfg, Origin origin) {
    // The copy has to come first, because the next line moves cfg away.
    _last = cfg.copy();
    _pending = std::move(cfg);
    _change(Screen::MATCH, origin);
}

void Router::restart_match() {
    if (_last) goto_match(_last->copy());
}

void Router::goto_menu(const std::string& page, Origin origin) {
    menu_page = page;
    _change(Screen::TITLE, origin);
}

std::optional<MatchConfig> Router::take_config() {
    std::optional<MatchConfig> cfg = std::move(_pending);
    // Moving out of an optional leaves it engaged, so without the reset a second call would hand
    // over a moved-from configuration.
    _pending.reset();
    return cfg;
}

void Router::_change(Screen to, Origin origin) {
    if (_busy) {
        // The stored configuration or page goes to the coming screen while it has not started yet.
        // Anything else the network asks for must still happen: it runs after this change.
        bool served = !_switched && to == _target;
        // There is one slot, so a later network request replaces an earlier one.
        if (origin == Origin::NETWORK && !served) _queued = to;
        return;
    }
    if (!tree()) {
        _switch(to);
        return;
    }
    _busy = true;
    _switched = false;
    _target = to;
    _fade->set_mouse_filter(plat::Control::MouseFilter::STOP);
    _tween = tree()->create_tween(this);
    _tween
        ->tween_property<plat::Color>([this] { return _fade->modulate(); },
                                      [this](const plat::Color& c) { _fade->set_modulate(c); },
                                      plat::Color{1.0f, 1.0f, 1.0f, 1.0f}, FADE_OUT)
        .from(plat::Color{1.0f, 1.0f, 1.0f, 0.0f});
    _tween->tween_callback([this] {
        tree()->set_paused(false);
        tree()->set_time_scale(1.0);
        // The old screen goes once the frame's work is done, never inside a method of its own.
        tree()->call_deferred(
            [this] {
                _switch(_target);
                _switched = true;
                _settle = SETTLE_FRAMES;
            },
            this);
    });
}

void Router::_switch(Screen to) {
    if (_current) {
        plat::Node* old = _current;
        // Cleared first, so that code running during the removal does not get the departing screen
        // from current_screen.
        _current = nullptr;
        old->parent()->remove_child(old);
    }
    _screen = to;
    const Factory& make = to == Screen::MATCH ? _make_match : _make_title;
    if (to == Screen::NONE || !make) return;
    std::unique_ptr<plat::Node> node = make();
    if (node) _current = _screen_parent->add_child(std::move(node));
}

void Router::on_frame(double delta) {
    (void)delta;
    if (_settle < 0) return;
    // From 2, the first frame leaves 1 and returns, the second reaches 0 and starts the fade-in;
    // -1 then makes further frames idle.
    if (--_settle > 0) return;
    _settle = -1;
    _fade_in();
}

void Router::_fade_in() {
    _tween = tree()->create_tween(this);
    _tween
        ->tween_property<plat::Color>([this] { return _fade->modulate(); },
                                      [this](const plat::Color& c) { _fade->set_modulate(c); },
                                      plat::Color{1.0f, 1.0f, 1.0f, 0.0f}, FADE_IN)
        .from(plat::Color{1.0f, 1.0f, 1.0f, 1.0f});
    _tween->tween_callback([this] { _finish(); });
}

void Router::_finish() {
    _fade->set_mouse_filter(plat::Control::MouseFilter::IGNORE);
    // _busy must be off and the slot empty before the queued change starts, or _change would only
    // queue it again.
    _busy = false;
    Screen queued = _queued;
    _queued = Screen::NONE;
    if (queued != Screen::NONE) _change(queued, Origin::NETWORK);
}
