#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/match_config.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"

class LanPageWatch;
class Match;

// The title screen: the demo match running behind a shade, the logo, the player badge, the version
// label, the home (three mode cards above a dock of smaller buttons) and, on demand, one page at a
// time in a framed panel. Pages open from the home and return to it by their back button or the
// cancel input; one opens at start when the router names it or a join link waits.
class TitleMenu : public plat::Control {
public:
    // What the title screen needs of the device.
    struct Host {
        bool mobile = false;
        std::function<void()> quit;
        static Host current();
    };
    // A page operation: opens its page through open_page and fills it.
    using Show = void (TitleMenu::*)();

    static constexpr float HOME_DROP = 158.0f;
    static constexpr float MAX_PAGE_HEIGHT = 680.0f;

    explicit TitleMenu(Host host = Host::current());

    // The page frame ---------------------------------------------------------------------------------
    // Replaces any open page with a new framed one and returns its content column, below the head row
    // with the back button and the title ribbon. The page sets its first focus.
    plat::VBoxContainer* open_page(const std::string& title, float width = 760.0f, float height = 0.0f);
    // Closes the open page; with `sound` the home comes back with the campaign card focused.
    void close_page(bool sound = true);
    void set_home_visible(bool on);
    // Opens the page again in place, without the pop-in, keeping the focus on the control of the same name.
    void rebuild(Show show);
    // Focuses the control once this frame's work is done.
    void focus_later(plat::Control* control);
    plat::Label* para(plat::Control& parent, const std::string& text, int size = 18);
    static std::unique_ptr<plat::Label> ink(const std::string& text, int size, float alpha = 1.0f);

    // The pages ---------------------------------------------------------------------------------------
    void show_campaign();
    // A chapter's briefing; the index is limited to the chapters there are.
    void show_chapter(int index);
    void show_skirmish();
    void show_lan();
    void show_howto();
    void show_stats();
    void show_wardrobe();
    void show_options();
    // Opens the LAN page for the join link the session holds and joins it, unless a LAN match runs; while
    // the player hosts or is in a lobby it asks first.
    void take_join_link();

    Match* demo() const { return _demo; }
    plat::Control* page() const { return _page; }
    plat::Control* home() const { return _menu; }
    plat::Button* first_button() const { return _first_button; }
    plat::Button* badge() const { return _badge; }
    plat::Button* back_button() const { return _back; }
    const std::string& join_link() const { return _join_link; }
    bool lan_open() const { return _lan_open; }
    MatchConfig& skirmish_config() { return _cfg; }

protected:
    void on_enter_tree() override;

private:
    void _start();
    void _build_home();
    void _build_badge();
    void _build_version();
    void _pop_in_home();
    void _open_start_page(const std::string& page);
    std::string _campaign_hint() const;
    std::unique_ptr<plat::Button> _mode_card(const char* name, const char* icon, const std::string& title,
                                             const std::string& hint, const char* colour, Show show);
    std::unique_ptr<plat::Button> _dock_button(const char* name, const char* icon, const std::string& text,
                                               std::function<void()> action);
    bool _on_unhandled(const plat::InputEvent& event);

    Host _host;
    bool _started = false;
    Match* _demo = nullptr;
    plat::Control* _logo = nullptr;
    plat::VBoxContainer* _menu = nullptr;
    plat::Button* _badge = nullptr;
    plat::Button* _first_button = nullptr;
    plat::Control* _page = nullptr;
    plat::Button* _back = nullptr;
    bool _no_anim = false;
    MatchConfig _cfg;
    std::string _join_link;
    bool _lan_open = false;
    LanPageWatch* _lan_watch = nullptr;
};
