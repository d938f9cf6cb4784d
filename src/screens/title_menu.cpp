/*
 * Builds the title screen: a demo match at the back, then the shade, the logo and the home with
 * its cards, dock, badge and version. Construction runs once, on first entering the tree, and ends
 * by opening a join link, a page requested through the router, or the home. At most one page is
 * current at a time; opening one drops the previous page and fades the home out, and going back
 * reverses that. Deferred calls are used where a control or the tree may still be busy.
 */
#include "screens/title_menu.h"

#include <algorithm>
#include <cstdlib>

#include "core/campaign.h"
#include "core/defs.h"
#include "game/match.h"
#include "platform/core/format.h"
#include "platform/core/scene_tree.h"
#include "platform/os/device.h"
#include "platform/os/version.h"
#include "platform/ui/gui.h"
#include "services/audio.h"
#include "services/net.h"
#include "services/profile.h"
#include "services/router.h"
#include "services/settings.h"
#include "ui/icon_box.h"
#include "ui/level_medal.h"
#include "ui/logo.h"
#include "ui/pages/lan_page_watch.h"
#include "ui/ribbon.h"
#include "ui/shade_rect.h"
#include "ui/ui_theme.h"
#include "ui/xp_bar.h"
#include "world/map_catalog.h"

using plat::Control;
using plat::Vec2;

TitleMenu::Host TitleMenu::Host::current() {
    Host host;
    host.mobile = plat::Device::is_phone();
    return host;
}

TitleMenu::TitleMenu(Host host) : plat::Control("TitleMenu"), _host(std::move(host)) {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
}

void TitleMenu::on_enter_tree() {
    Control::on_enter_tree();
    // Entering the tree can happen more than once, but the screen must be built a single time.
    if (_started) return;
    _started = true;
    _start();
}

void TitleMenu::_start() {
    set_theme(UiTheme::theme());
    if (Audio* audio = Audio::instance()) audio->play_music("menu");

    // The demo match lies beneath every control for as long as the title screen lives.
    auto demo = std::make_unique<Match>();
    // The configuration has to be in place before add_child, since a match builds itself on
    // entering the tree.
    demo->config = MatchConfig::demo_config();
    _demo = add_child(std::move(demo));

    auto* shade = add_child(std::make_unique<ShadeRect>());
    shade->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    shade->set_mouse_filter(MouseFilter::IGNORE);

    auto* logo = add_child(std::make_unique<Logo>());
    logo->set_anchors_and_offsets_preset(LayoutPreset::CENTER_TOP);
    // Equal top and bottom offsets shift the logo down by 28 without giving it a height of their
    // own.
    logo->set_offset(plat::Side::TOP, 28.0f);
    logo->set_offset(plat::Side::BOTTOM, 28.0f);
    logo->set_h_grow_direction(GrowDirection::BOTH);
    _logo = logo;

    // Loaded before the home is built, because the skirmish card's hint shows the mode and map
    // from it.
    if (const Settings* settings = Settings::instance()) _cfg.apply_dict(settings->last_skirmish);
    _build_home();
    _build_badge();
    _build_version();
    _pop_in_home();

    std::string page;
    if (Router* router = Router::instance()) {
        // The request is cleared as it is read, so it applies to this title screen and not to the
        // next one.
        page = router->menu_page;
        router->menu_page.clear();
    }
    if (gui())
        gui()->add_unhandled_input_handler([this](const plat::InputEvent& e) { return _on_unhandled(e); },
                                           this);
    // Must exist before a join link is taken, as take_join_link() hands the link to it.
    _lan_watch = add_child(std::make_unique<LanPageWatch>(*this));
    Net* net = Net::instance();
    if (net) net->join_link_opened.connect([this] { take_join_link(); }, this);
    // A waiting join link wins over the requested page. It is opened in a deferred call, after
    // this setup has finished.
    if (net && !net->pending_join.empty()) {
        tree()->call_deferred([this] { take_join_link(); }, this);
        return;
    }
    _open_start_page(page);
}

void TitleMenu::_open_start_page(const std::string& page) {
    // An empty or unknown page name leaves the home showing, with focus on its first card.
    if (page == "campaign") {
        show_campaign();
    } else if (page == "lan") {
        show_lan();
    } else if (page.rfind("chapter:", 0) == 0) {
        // Skips the 8 characters of the prefix, so "chapter:3" opens chapter 3; without digits
        // atoi gives 0.
        show_chapter(std::atoi(page.c_str() + 8));
    } else {
        focus_later(_first_button);
    }
}

std::string TitleMenu::_campaign_hint() const {
    const int n = int(Campaign::CHAPTERS.size());
    int stars = 0, unlocked = 0;
    if (const Profile* profile = Profile::instance()) {
        for (int i = 0; i < n; ++i) stars += profile->chapter_stars(i);
        unlocked = profile->chapter_unlocked();
    }
    // The unlocked value counts from 0, so 2 is shown as chapter 3, and a value of n means that no
    // chapter is left. Without a profile the hint reads chapter 1 with 0 stars, out of 3 per
    // chapter.
    if (unlocked >= n) return plat::format(Defs::t("All chapters won · ★ %d / %d"), stars, 3 * n);
    return plat::format(Defs::t("Chapter %d of %d · ★ %d / %d"), unlocked + 1, n, stars, 3 * n);
}

std::unique_ptr<plat::Label> TitleMenu::ink(const std::string& text, int size, float alpha) {
    plat::Color colour = UiTheme::INK;
    colour.a = alpha;
    // Sizes from 20 up turn on the last argument, so card titles at 29 get it and hints at 16 do
    // not.
    auto label = UiTheme::label(text, size, colour, size >= 20);
    label->add_theme_constant_override("outline_size", 0);
    return label;
}

std::unique_ptr<plat::Button> TitleMenu::_mode_card(const char* name, const char* icon,
                                                    const std::string& title, const std::string& hint,
                                                    const char* colour, Show show) {
    auto content = std::make_unique<plat::HBoxContainer>();
    content->set_separation(12);
    auto* icon_box = content->add_child(std::make_unique<IconBox>(std::string("menu:") + icon));
    icon_box->set_custom_minimum_size(Vec2(88.0f, 88.0f));
    icon_box->set_v_size_flags(SHRINK_CENTER);
    auto* column = content->add_child(std::make_unique<plat::VBoxContainer>());
    column->set_alignment(plat::BoxContainer::Alignment::CENTER);
    column->set_h_size_flags(EXPAND_FILL);
    column->set_separation(0);
    column->add_child(ink(title, 29));
    auto* hint_label = column->add_child(ink(hint, 16, 0.72f));
    hint_label->set_autowrap(true);
    hint_label->set_custom_minimum_size(Vec2(200.0f, 0.0f));
    // The member pointer is captured by value, because the press comes long after this function
    // has returned.
    auto card = UiTheme::card(
        std::move(content), [this, show] { (this->*show)(); }, Vec2(352.0f, 122.0f),
        plat::Color::hex(colour));
    // A fixed name, unlike the title, which changes with the language.
    card->set_name(name);
    return card;
}

std::unique_ptr<plat::Button> TitleMenu::_dock_button(const char* name, const char* icon,
                                                      const std::string& text, std::function<void()> action) {
    // Takes a free action where the mode cards take a page method, since quitting is not a page.
    auto column = std::make_unique<plat::VBoxContainer>();
    column->set_alignment(plat::BoxContainer::Alignment::CENTER);
    column->set_separation(2);
    auto* icon_box = column->add_child(std::make_unique<IconBox>(std::string("menu:") + icon));
    icon_box->set_custom_minimum_size(Vec2(0.0f, 48.0f));
    auto* label = column->add_child(ink(text, 17));
    label->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    auto button = UiTheme::card(std::move(column), std::move(action), Vec2(146.0f, 90.0f));
    button->set_name(name);
    return button;
}

void TitleMenu::_build_home() {
    _menu = add_child(std::make_unique<plat::VBoxContainer>());
    _menu->set_name("Home");
    _menu->set_separation(16);
    _menu->set_anchors_and_offsets_preset(LayoutPreset::CENTER);
    // The same offset on top and bottom lowers the centred block without stretching it; it then
    // grows evenly in both directions.
    _menu->set_offset(plat::Side::TOP, HOME_DROP);
    _menu->set_offset(plat::Side::BOTTOM, HOME_DROP);
    _menu->set_h_grow_direction(GrowDirection::BOTH);
    _menu->set_v_grow_direction(GrowDirection::BOTH);

    auto* cards = _menu->add_child(std::make_unique<plat::HBoxContainer>());
    cards->set_alignment(plat::BoxContainer::Alignment::CENTER);
    cards->set_separation(18);
    // A map without a title leaves the part after the dot empty.
    const std::string skirmish_hint =
        plat::format("%s · %s", Defs::t(Defs::MODE_NAME[size_t(_cfg.mode)]),
                     Defs::t(MapCatalog::get_def(_cfg.map_id).get("title", plat::Value("")).as_string()));
    // Kept as the control that receives focus at the start and whenever a page closes back to the
    // home.
    _first_button = cards->add_child(_mode_card("Campaign", "campaign", Defs::t("Feldzug"), _campaign_hint(),
                                                "ffc23a", &TitleMenu::show_campaign));
    cards->add_child(_mode_card("Skirmish", "battle", Defs::t("Schnelles Gefecht"), skirmish_hint, "ff936e",
                                &TitleMenu::show_skirmish));
    cards->add_child(_mode_card("Lan", "friends", Defs::t("Mehrspieler"),
                                Defs::t("Friends on the same Wi-Fi"), "8ccfff", &TitleMenu::show_lan));

    auto* dock = _menu->add_child(std::make_unique<plat::HBoxContainer>());
    dock->set_alignment(plat::BoxContainer::Alignment::CENTER);
    dock->set_separation(14);
    dock->add_child(_dock_button("Wardrobe", "wardrobe", Defs::t("Garderobe"), [this] { show_wardrobe(); }));
    dock->add_child(_dock_button("Howto", "howto", Defs::t("Anleitung"), [this] { show_howto(); }));
    dock->add_child(_dock_button("Trophy", "trophy", Defs::t("Erfolge"), [this] { show_stats(); }));
    dock->add_child(_dock_button("Options", "options", Defs::t("Optionen"), [this] { show_options(); }));
    if (!_host.mobile)
        dock->add_child(_dock_button("Quit", "quit", Defs::t("Beenden"), [this] {
            // Calling an empty std::function would throw, so a host that supplies no quit action
            // gets a button that does nothing.
            if (_host.quit) _host.quit();
        }));
}

void TitleMenu::_build_badge() {
    auto row = std::make_unique<plat::HBoxContainer>();
    row->set_separation(12);
    auto* medal = row->add_child(std::make_unique<LevelMedal>());
    auto* column = row->add_child(std::make_unique<plat::VBoxContainer>());
    column->set_alignment(plat::BoxContainer::Alignment::CENTER);
    column->set_separation(2);
    const Settings* settings = Settings::instance();
    column->add_child(
        UiTheme::label(settings ? settings->player_name : std::string(), 19, UiTheme::CREAM, true));
    auto* bar = column->add_child(std::make_unique<XpBar>());
    bar->set_custom_minimum_size(Vec2(170.0f, 30.0f));
    int open = 0;
    if (Profile* profile = Profile::instance()) {
        const Profile::LevelInfo info = Profile::level_info(profile->stat("xp"));
        medal->level = info.level;
        // Guards against a need of 0, which gives an empty bar; otherwise 30 into a level that
        // needs 120 fills a quarter.
        bar->ratio = info.need > 0.0 ? float(info.into / info.need) : 0.0f;
        bar->caption = plat::format("%d / %d XP", int(info.into), int(info.need));
        // Counts the quests that are still to be done.
        for (const Profile::QuestState& q : profile->daily_quests()) open += q.done ? 0 : 1;
    }
    if (open > 0)
        column->add_child(
            UiTheme::label(plat::format(Defs::t("Daily quests: %d open"), open), 14, UiTheme::GOLD));
    else
        column->add_child(UiTheme::label(Defs::t("Daily quests done ✔"), 14, plat::Color::hex("8ff08a")));

    auto badge = UiTheme::card(
        std::move(row), [this] { show_wardrobe(); }, Vec2(290.0f, 100.0f), plat::Color::hex("4a2f1a"));
    badge->set_name("Badge");
    badge->set_focus_mode(FocusMode::NONE); // mouse and touch only
    badge->set_position(Vec2(18.0f, 18.0f));
    _badge = add_child(std::move(badge));
}

void TitleMenu::_build_version() {
    auto* label = add_child(UiTheme::label("v" + plat::app_version() + " · " + plat::Device::os_name(), 14,
                                           plat::Color{1.0f, 1.0f, 1.0f, 0.5f}));
    label->set_name("Version");
    label->set_anchors_and_offsets_preset(LayoutPreset::BOTTOM_LEFT);
    label->set_offset(plat::Side::LEFT, 16.0f);
    // Both offsets sit 30 above the bottom edge, and growing towards the beginning makes the text
    // extend upwards from there.
    label->set_offset(plat::Side::TOP, -30.0f);
    label->set_offset(plat::Side::BOTTOM, -30.0f);
    label->set_v_grow_direction(GrowDirection::BEGIN);
}

void TitleMenu::_pop_in_home() {
    // The cards appear one after another, 0.06 apart: the mode cards at 0.10, 0.16 and 0.22, the
    // first dock button at 0.28. The badge, at 0.05, comes before them.
    double delay = 0.10;
    for (Control* row : _menu->child_controls())
        for (Control* card : row->child_controls()) {
            UiTheme::pop_in(*card, delay);
            delay += 0.06;
        }
    UiTheme::pop_in(*_badge, 0.05);
}

void TitleMenu::focus_later(Control* control) {
    if (!control || !tree()) return;
    // The control may be freed before the deferred call runs, for example when its page is
    // replaced, so it is held weakly and checked again.
    plat::Weak<Control> target(control);
    tree()->call_deferred(
        [target] {
            if (Control* c = target.get()) c->grab_focus();
        },
        this);
}

plat::VBoxContainer* TitleMenu::open_page(const std::string& title, float width, float height) {
    // Passing false drops the old page quietly: no sound, no return to the home, and a running
    // network session is kept. The caller fills the returned column, which already holds the
    // header row.
    close_page(false);
    set_home_visible(false);
    auto panel = std::make_unique<plat::PanelContainer>();
    panel->set_name("Page");
    // The height is capped at MAX_PAGE_HEIGHT; the width is taken as given.
    panel->set_custom_minimum_size(Vec2(width, std::min(height, MAX_PAGE_HEIGHT)));
    panel->set_anchors_and_offsets_preset(LayoutPreset::CENTER);
    panel->set_h_grow_direction(GrowDirection::BOTH);
    panel->set_v_grow_direction(GrowDirection::BOTH);
    auto* column = panel->add_child(std::make_unique<plat::VBoxContainer>());
    column->set_separation(12);
    auto* head = column->add_child(std::make_unique<plat::HBoxContainer>());
    auto back = UiTheme::button(
        Defs::t("‹ Zurück"), [this] { close_page(); }, Vec2(140.0f, 52.0f));
    back->add_theme_font_size_override("font_size", 19);
    back->set_v_size_flags(SHRINK_CENTER);
    back->set_name("Back");
    _back = head->add_child(std::move(back));
    auto* centre = head->add_child(std::make_unique<plat::CenterContainer>());
    centre->set_h_size_flags(EXPAND_FILL);
    centre->set_mouse_filter(MouseFilter::IGNORE);
    centre->add_child(std::make_unique<Ribbon>(title));
    // An empty block as wide as the Back button, so the ribbon sits in the middle of the page and
    // not of the space left over.
    auto* balance = head->add_child(std::make_unique<Control>());
    balance->set_custom_minimum_size(Vec2(140.0f, 0.0f));
    balance->set_mouse_filter(MouseFilter::IGNORE);
    _page = add_child(std::move(panel));
    // Skipped during rebuild(), where the page should seem to change in place.
    if (!_no_anim) UiTheme::pop_in(*_page);
    return column;
}

void TitleMenu::close_page(bool sound) {
    // Leaving the LAN page ends hosting, joining or browsing; replacing it by another page does not.
    if (_lan_open && sound)
        if (Net* net = Net::instance()) net->leave();
    _lan_open = false;
    if (!_page) return;
    // A page is often replaced from one of its own buttons: it goes once that handler has returned.
    _page->hide();
    _page->queue_free();
    // Cleared at once, though the node lives on until the queued free, so a new page can be stored
    // in the same call.
    _page = nullptr;
    _back = nullptr;
    if (!sound) return;
    UiTheme::sound("ui_back");
    // Comes before the focus call, because the cards were set to FocusMode::NONE while the page
    // was open.
    set_home_visible(true);
    if (_first_button) _first_button->grab_focus();
}

void TitleMenu::set_home_visible(bool on) {
    // While it fades out under a page, navigation must not wander back onto the home's cards.
    if (_menu)
        for (Control* row : _menu->child_controls())
            for (Control* card : row->child_controls())
                card->set_focus_mode(on ? FocusMode::ALL : FocusMode::NONE);
    for (Control* c :
         {static_cast<Control*>(_logo), static_cast<Control*>(_menu), static_cast<Control*>(_badge)}) {
        if (!c || !tree()) continue;
        auto tween = tree()->create_tween(c);
        // The tween reads and writes alpha through these two, leaving the colour's other channels
        // as they are.
        auto get = [c] { return c->modulate().a; };
        auto set = [c](const float& a) {
            plat::Color m = c->modulate();
            m.a = a;
            c->set_modulate(m);
        };
        if (on) {
            c->show();
            tween->tween_property<float>(get, set, 1.0f, 0.2);
        } else {
            tween->tween_property<float>(get, set, 0.0f, 0.15);
            tween->tween_callback([this, c] {
                // The page may have been closed again during the 0.15 fade; the home is then
                // wanted and must not be hidden.
                if (_page) c->hide();
            });
        }
    }
}

void TitleMenu::rebuild(Show show) {
    // Remembers the focused control by name, since the page's controls are about to be replaced
    // and a pointer would not carry over.
    std::string name;
    if (Control* focused = gui() ? gui()->focus_owner() : nullptr) {
        // Walks up the parents to find out whether the focus lies inside the page; focus elsewhere
        // is not restored.
        for (plat::Node* n = focused; n; n = n->parent())
            if (n == _page) {
                name = focused->name();
                break;
            }
    }
    // Set just for the length of this call, so pages opened later animate again.
    _no_anim = true;
    (this->*show)();
    _no_anim = false;
    if (name.empty() || !_page) return;
    // If the new page has no control of that name, the focus is left alone.
    if (auto* again = dynamic_cast<Control*>(_page->find_child(name))) focus_later(again);
}

plat::Label* TitleMenu::para(Control& parent, const std::string& text, int size) {
    // The parent owns the label; the returned pointer is for further adjustment.
    auto* label = parent.add_child(UiTheme::label(text, size, UiTheme::CREAM));
    label->set_autowrap(true);
    label->set_custom_minimum_size(Vec2(640.0f, 0.0f));
    return label;
}

bool TitleMenu::_on_unhandled(const plat::InputEvent& event) {
    // Cancel is consumed only while a page is open; otherwise the event goes on to whoever comes
    // next.
    if (!_page || !gui() || !gui()->is_action_pressed(event, "ui_cancel", false)) return false;
    close_page();
    return true;
}

void TitleMenu::take_join_link() {
    Net* net = Net::instance();
    // Returning before the clear keeps a link that arrives during a match waiting. A second call
    // for the same link finds it empty and does nothing.
    if (!net || net->pending_join.empty() || net->in_match()) return;
    // Copied first, because the next line empties the source.
    _join_link = net->pending_join;
    net->pending_join.clear();
    _lan_watch->open_link(_join_link);
}
