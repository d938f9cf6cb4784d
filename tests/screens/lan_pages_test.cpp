/*
 * Plays the LAN pages of the title screen against a second network session in the same process.
 * LanTitle holds both devices and advances them together frame by frame, so messages, page
 * rebuilds and screen changes happen as a test waits. The tests act through clicks, keys and typed
 * text, then look at the labels, the focus and the state of both sessions. Pages are rebuilt as
 * that state changes, so controls are mostly looked up anew by name or type instead of being kept.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/ui/label.h"
#include "platform/ui/popups.h"
#include "title_world.h"
#include "ui/pages/lan_browser_page.h"
#include "ui/pages/lan_lobby_page.h"
#include "ui/qr_view.h"
#include "ui/stepper_pill.h"

namespace {

// Searches depth first and returns the first node that is a T with exactly this text, or null. T
// needs a text() method.
template <class T> T* find_text(plat::Node* root, const std::string& text) {
    if (auto* t = dynamic_cast<T*>(root); t && t->text() == text) return t;
    for (plat::Node* child : root->children())
        if (T* found = find_text<T>(child, text)) return found;
    return nullptr;
}

// A second device in the same process: its own session on loopback, polled with every frame.
struct OtherDevice {
    std::unique_ptr<Net> net;
    explicit OtherDevice(const std::string& name) : net(std::make_unique<Net>(TitleWorld::loopback_wiring())) {
        net->player_name = name;
    }
};

// The title screen of one device and a bare session of another on 127.0.0.1, with the session's
// screen changes going to the router the way start-up connects them. The other device is made first,
// so that the title screen's session is the current one.
struct LanTitle {
    OtherDevice other;
    TitleWorld w;
    std::vector<MatchConfig> other_matches;

    explicit LanTitle(const std::string& other_name = "Gast") : other(other_name) {
        // Both sessions must use the same discovery ports, or neither would hear the other.
        other.net->wiring.beacon_port = w.net->wiring.beacon_port;
        other.net->wiring.query_port = w.net->wiring.query_port;
        Router* router = w.router;
        // The callback holds the router pointer by value and marks the change as coming from the
        // network.
        w.net->screens.goto_match = [router](const MatchConfig& cfg) {
            router->goto_match(cfg.copy(), Router::Origin::NETWORK);
        };
        w.net->screens.goto_menu = [router](const std::string& page) {
            router->goto_menu(page, Router::Origin::NETWORK);
        };
        // The second device has no screens, so it only records the matches it is told to start.
        // The callback keeps this, so a LanTitle must stay where it was built.
        other.net->screens.goto_match = [this](const MatchConfig& cfg) { other_matches.push_back(cfg); };
        w.settings->set_option("player_name", plat::Value("Hostia"));
    }
    // Runs before the members are destroyed, so that a session closing down cannot call into a
    // router that is already gone.
    ~LanTitle() { w.net->screens = {}; }

    // Frames on both devices until done holds; false after about five seconds.
    bool run_until(const std::function<bool()>& done) {
        // Each turn advances both devices by one frame but sleeps only 8 ms, which leaves real
        // time for the sockets: 600 turns are 4.8 seconds of sleep. The condition is tested after
        // a frame, never before the first.
        for (int i = 0; i < 600; ++i) {
            other.net->poll(1.0 / 60.0);
            w.frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
        return false;
    }
    void run(double seconds) {
        // 0.2 seconds become 12 frames. At least one frame runs even for 0, and run_until ends it
        // after 600.
        int frames = int(seconds * 60.0);
        run_until([&] { return --frames <= 0; });
    }
    // Null when no page is open or it has no such part. The title screen itself must exist, so a
    // wait that starts during a match has to check w.title() first.
    template <class T> T* page_part() const {
        return w.title()->page() ? w.title()->page()->find_child_of_type<T>() : nullptr;
    }
    plat::Control* named(const std::string& name) const {
        return w.title()->page() ? dynamic_cast<plat::Control*>(w.title()->page()->find_child(name)) : nullptr;
    }
    void click(const std::string& name) {
        plat::Control* c = named(name);
        // A fatal check in a helper ends only the helper: the failure is recorded, but the calling
        // test goes on.
        ASSERT_NE(c, nullptr) << name;
        w.click(TitleWorld::centre(c));
    }
    void type(const std::string& text) { w.type(text); }
    // Looks at labels only, and the whole text must match; the caption of a button does not count.
    bool shows(const std::string& text) const {
        return w.title()->page() && find_text<plat::Label>(w.title()->page(), text);
    }
};

TEST(LanPages, TheHostNamesItselfOpensALobbySetsItUpAndStartsWhenEveryoneIsReady) {
    LanTitle t;
    t.w.click(TitleWorld::centre(dynamic_cast<plat::Control*>(t.w.title()->home()->find_child("Lan"))));
    t.run(0.3);
    LanBrowserPage* browser = t.page_part<LanBrowserPage>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(t.w.focused_name(), "Create");
    EXPECT_TRUE(t.w.net->discovery_open());
    EXPECT_TRUE(t.shows("Looking for games …"));

    // Typing a name stores it trimmed; a field of blanks keeps the stored one.
    t.w.click(TitleWorld::centre(browser->name_field()));
    // The click gives the field the focus; clearing it then makes the typed text its whole
    // content.
    browser->name_field()->set_text("");
    t.type("  Ada  ");
    EXPECT_EQ(t.w.settings->player_name, "Ada");
    browser->name_field()->set_text("");
    t.type("   ");
    EXPECT_EQ(t.w.settings->player_name, "Ada");

    t.click("Create");
    t.run(0.2);
    ASSERT_TRUE(t.w.net->is_host());
    ASSERT_NE(t.page_part<LanLobbyPage>(), nullptr);
    EXPECT_TRUE(t.shows("• ✔ Ada (host) (you)"));
    EXPECT_EQ(t.w.focused_name(), "Start");
    // Without a LAN address there is no code to show: the host hears that its game is found by itself.
    EXPECT_EQ(t.named("JoinCard"), nullptr);
    EXPECT_TRUE(t.shows("Your game is open. Players on the same Wi-Fi see it by themselves."));
    t.w.net->wiring.addresses = [] { return std::vector<std::string>{"127.0.0.1", "192.168.0.81"}; };
    // The page is built again so that it picks up the new address list. The loopback entry comes
    // first there, yet the code must use the other one, and the short join code is that address's
    // last number.
    t.w.title()->rebuild(&TitleMenu::show_lan);
    t.run(0.2);
    auto* qr = t.page_part<QrView>();
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->text, "quillvarton://join/192.168.0.81");
    EXPECT_FALSE(qr->modules().empty());
    EXPECT_EQ(dynamic_cast<plat::Label*>(t.named("JoinCode"))->text(), "81");
    EXPECT_EQ(t.named("JoinCard")->tooltip_text(), "192.168.0.81");
    EXPECT_FALSE(t.shows("Your game is open. Players on the same Wi-Fi see it by themselves."));

    // The host's actual port is read from its open socket, so it can be handed over only now.
    t.other.net->wiring.port = t.w.net->peer().local_port();
    t.other.net->join("127.0.0.1");
    // The dots before a name mark a player who is not ready, the tick one who is.
    ASSERT_TRUE(t.run_until([&] { return t.shows("• … Gast"); }));
    auto* start = dynamic_cast<plat::Button*>(t.named("Start"));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->is_disabled());
    EXPECT_EQ(start->text(), "Waiting for ready …");

    // Soul harvest on the meadow: every device gets the first map that allows it.
    t.run(0.1);
    t.named("Mode")->grab_focus();
    for (int i = 0; i < 3; ++i) t.w.key(plat::Key::RIGHT);
    // The change has to travel to the other session, so it is waited for there. The map arrives
    // with it, which the next line relies on.
    ASSERT_TRUE(t.run_until([&] { return t.other.net->settings.get("mode", 0).as_int() == int(Defs::Mode::REAPER); }));
    EXPECT_EQ(t.other.net->settings.get("map_id", "").as_string(), "trinity");
    EXPECT_EQ(t.w.focused_name(), "Mode") << "the rebuilt page keeps the focus on its stepper";

    t.other.net->set_ready(true);
    ASSERT_TRUE(t.run_until([&] {
        // Looked up again in every frame: the page may have been rebuilt since, which would leave
        // the earlier start pointer invalid.
        auto* b = dynamic_cast<plat::Button*>(t.named("Start"));
        return b && !b->is_disabled();
    }));
    EXPECT_EQ(dynamic_cast<plat::Button*>(t.named("Start"))->text(), "Start the battle!");
    t.click("Start");
    // Both ends are awaited, as the host may switch screens before the other session has received
    // the match.
    ASSERT_TRUE(t.run_until([&] { return t.w.router->screen() == Router::Screen::MATCH && !t.other_matches.empty(); }));
    ASSERT_TRUE(t.w.router->last_config().has_value());
    EXPECT_EQ(t.w.router->last_config()->map_id, "trinity");
    EXPECT_EQ(t.w.router->last_config()->mode, Defs::Mode::REAPER);
    EXPECT_EQ(t.other_matches.back().map_id, "trinity");

    // Back to the lobby: the title screen comes back with the lobby open.
    t.w.net->back_to_lobby();
    // There is no title screen until the router has switched back, hence the null check before the
    // page is searched.
    ASSERT_TRUE(t.run_until([&] { return t.w.title() && t.page_part<LanLobbyPage>(); }));
}

TEST(LanPages, AClientFindsTheHostJoinsGetsReadyAndReturnsToTheBrowserWhenTheHostLeaves) {
    LanTitle t("Hostia");
    // The roles are swapped here: the bare session hosts, so this device replaces the name that
    // LanTitle gave it.
    t.w.settings->set_option("player_name", plat::Value("Gast"));
    // An empty string means that hosting worked; otherwise it would carry the error.
    ASSERT_EQ(t.other.net->host(), "");
    t.w.net->wiring.port = t.other.net->peer().local_port();
    t.w.title()->show_lan();
    const std::string game = "Game 127.0.0.1";
    ASSERT_TRUE(t.run_until([&] { return t.named(game) != nullptr; }));
    EXPECT_EQ(dynamic_cast<plat::Button*>(t.named(game))->text(), "Hostia – players: 1");
    // A game whose announcement changes is shown anew, and the focus stays on it.
    t.named(game)->grab_focus();
    plat::Dict changed = t.w.net->hosts.find(plat::Value("127.0.0.1"))->as_dict();
    changed["players"] = 2;
    t.w.net->hosts[plat::Value("127.0.0.1")] = changed;
    // Plays a changed announcement by hand. The checks follow without a frame in between, so a
    // real announcement cannot overwrite the entry first.
    t.w.net->hosts_changed.emit();
    EXPECT_EQ(dynamic_cast<plat::Button*>(t.named(game))->text(), "Hostia – players: 2");
    EXPECT_EQ(t.w.focused_name(), game);

    t.run(0.1);
    t.click(game);
    // Either is right, since over loopback the join may already be complete when the click
    // returns.
    EXPECT_TRUE(t.shows("Connecting to 127.0.0.1 …") || t.page_part<LanLobbyPage>());
    ASSERT_TRUE(t.run_until([&] { return t.shows("• … Gast (you)"); }));
    EXPECT_TRUE(t.shows("• ✔ Hostia (host)"));
    EXPECT_NE(t.named("Summary"), nullptr);
    EXPECT_EQ(t.named("Start"), nullptr);
    t.run(0.1);
    EXPECT_EQ(t.w.focused_name(), "Team");

    t.click("Ready");
    ASSERT_TRUE(t.run_until([&] { return t.other.net->all_ready(); }));
    // The host can know of the readiness before this device's page shows it, so the button is
    // awaited separately.
    ASSERT_TRUE(t.run_until([&] { return dynamic_cast<plat::Button*>(t.named("Ready")) &&
                                         dynamic_cast<plat::Button*>(t.named("Ready"))->text() == "Not ready"; }));
    t.click("Team");
    // Changing the team must not take back the readiness, so the tick is still expected.
    ASSERT_TRUE(t.run_until([&] { return t.shows("• ✔ Gast (you)") && t.other.net->players.size() == 2; }));

    t.other.net->leave();
    ASSERT_TRUE(t.run_until([&] { return t.page_part<LanBrowserPage>() != nullptr; }));
    auto* status = t.page_part<LanBrowserPage>()->status();
    EXPECT_EQ(status->text(), "Connection to the host lost");
    EXPECT_EQ(t.w.net->last_error, "") << "shown once";
}

TEST(LanPages, AJoinLinkWhileHostingAsksBeforeItLeavesTheSession) {
    LanTitle t;
    t.w.title()->show_lan();
    t.run(0.2);
    t.click("Create");
    t.run(0.2);
    ASSERT_TRUE(t.w.net->is_host());
    auto link = [&] {
        // Stands in for an opened join link: the address is stored first, then the signal makes
        // the title screen read it. Returns null if no dialog came up within 12 frames.
        t.w.net->pending_join = "127.0.0.7";
        t.w.net->join_link_opened.emit();
        t.run(0.2);
        return dynamic_cast<plat::ConfirmationDialog*>(t.w.title()->find_child("JoinLinkDialog"));
    };
    plat::ConfirmationDialog* dialog = link();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(t.w.net->is_host()) << "nothing left before the player answers";
    t.w.click(TitleWorld::centre(find_text<plat::Button>(dialog, "Stay")));
    t.run(0.1);
    EXPECT_TRUE(t.w.net->is_host());
    EXPECT_NE(t.page_part<LanLobbyPage>(), nullptr);

    // A second link must bring up a new dialog after the first was answered, so the old pointer is
    // replaced.
    dialog = link();
    ASSERT_NE(dialog, nullptr);
    t.w.click(TitleWorld::centre(find_text<plat::Button>(dialog, "Join")));
    t.run(0.1);
    // The role changes as soon as joining starts; no connection is needed for it.
    EXPECT_TRUE(t.w.net->is_client());
    EXPECT_TRUE(t.shows("Connecting to 127.0.0.7 …"));
}

TEST(LanPages, AnEmptyAddressDoesNothingAndAFailedJoinShowsItsReasonOnce) {
    LanTitle t;
    t.w.title()->show_lan();
    t.run(0.2);
    LanBrowserPage* browser = t.page_part<LanBrowserPage>();
    ASSERT_NE(browser, nullptr);
    // Kept as the reference for a status line without an error.
    const std::string advice = browser->status()->text();
    t.w.click(TitleWorld::centre(browser->address_field()));
    t.type("   ");
    t.click("Join");
    // Blanks count as no address: no session starts and the advice stays.
    EXPECT_EQ(t.w.net->role(), Net::Role::NONE);
    EXPECT_EQ(t.page_part<LanBrowserPage>()->status()->text(), advice);

    // This device has no LAN address, so a join code leads nowhere.
    browser->address_field()->set_text("81");
    t.click("Join");
    t.run(0.1);
    ASSERT_NE(t.page_part<LanBrowserPage>(), nullptr);
    EXPECT_EQ(t.page_part<LanBrowserPage>()->status()->text(), "Connection failed");
    // Building the page again must bring the advice back, which shows that the error was cleared
    // when it was displayed.
    t.w.title()->rebuild(&TitleMenu::show_lan);
    t.run(0.1);
    EXPECT_EQ(t.page_part<LanBrowserPage>()->status()->text(), advice) << "a failure is shown once";
}

} // namespace
