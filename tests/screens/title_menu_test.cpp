/*
 * Checks how the title screen moves between its home and its pages, using simulated keys and
 * clicks on a headless TitleWorld. Requests reach it in three ways: through the router's page name
 * when the screen is built, through a join link waiting in Net, and through direct calls such as
 * show_lan, rebuild and close_page. The tests then read back the open page, the focus, the
 * visibility of the home and the role of the LAN session. Time passes only through run and
 * step_frame, so fades and screen changes need them before a check.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/label.h"
#include "title_world.h"
#include "ui/mini_stars.h"
#include "ui/ribbon.h"

namespace {

// Searches depth first with the root included and returns the first T whose text is exactly the
// one given, or nullptr. A part of a longer text does not match.
template <class T> T* find_text(plat::Node* root, const std::string& text) {
    if (auto* t = dynamic_cast<T*>(root); t && t->text() == text) return t;
    for (plat::Node* child : root->children())
        if (T* found = find_text<T>(child, text)) return found;
    return nullptr;
}

// The title screen as it starts again after a match, with the router naming its first page.
struct Restarted : TitleWorld {
    // The join address must be in place before goto_menu, because the title screen built by that
    // call is the one that takes it. The run lets the router finish the change of screen.
    explicit Restarted(const std::string& page, const std::string& join = "") {
        net->pending_join = join;
        router->goto_menu(page);
        run(1.5);
    }
    std::string page_title() const {
        plat::Control* page = title()->page();
        if (!page) return "";
        auto* ribbon = page->find_child_of_type<Ribbon>();
        // A page without a ribbon gives "?", so it cannot pass for the home, which gives "".
        return ribbon ? ribbon->text() : "?";
    }
};

TEST(TitleMenu, TheRoutersPageChoosesTheStartPageAndIsReset) {
    struct Case {
        std::string page;
        std::string title; // "" for the home
    };
    // Chapter numbers in the page name count from 0, so "chapter:0" is titled Chapter 1. An index
    // past the end is held to the last one: 12 gives Chapter 6. An unknown name leads to the home.
    const Case cases[] = {
        {"", ""},
        {"campaign", "Campaign"},
        {"lan", "Multiplayer (Wi-Fi)"},
        {"chapter:0", "Chapter 1: The Egg of Emberkeep"},
        {"chapter:12", "Chapter 6: The Sky over the Glimmermark"},
        {"nonsense", ""},
    };
    for (const Case& c : cases) {
        Restarted w(c.page);
        EXPECT_EQ(w.page_title(), c.title) << c.page;
        EXPECT_EQ(w.router->menu_page, "") << c.page;
        if (c.title.empty()) {
            EXPECT_EQ(w.focused_name(), "Campaign");
            EXPECT_TRUE(w.title()->home()->is_visible_in_tree());
        }
    }
}

TEST(TitleMenu, AJoinLinkAtStartOpensTheLanPageWhateverPageWasAskedAndJoins) {
    Restarted w("campaign", "127.0.0.5");
    EXPECT_EQ(w.page_title(), "Multiplayer (Wi-Fi)");
    EXPECT_EQ(w.router->menu_page, "");
    EXPECT_EQ(w.title()->join_link(), "127.0.0.5");
    EXPECT_EQ(w.net->pending_join, "") << "taken";
    EXPECT_TRUE(w.net->is_client()) << "joining the link's address";
    auto* shown = dynamic_cast<plat::Label*>(w.title()->page()->find_child("Status"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "Connecting to 127.0.0.5 …");
}

TEST(TitleMenu, EveryHomeButtonLeadsToAPageAndCancelReturnsHome) {
    TitleWorld w;
    const char* buttons[] = {"Campaign", "Skirmish", "Lan", "Wardrobe", "Howto", "Trophy", "Options"};
    for (const char* name : buttons) {
        auto* button = dynamic_cast<plat::Control*>(w.title()->home()->find_child(name));
        ASSERT_NE(button, nullptr) << name;
        w.click(TitleWorld::centre(button));
        ASSERT_NE(w.title()->page(), nullptr) << name;
        EXPECT_NE(w.focused(), nullptr) << name << " gives a control of its page the focus";
        w.key(plat::Key::ESCAPE);
        EXPECT_EQ(w.title()->page(), nullptr) << name;
        // The focus goes to the first card whichever button opened the page, not back to that
        // button.
        EXPECT_EQ(w.focused_name(), "Campaign") << name;
        w.run(0.3);
    }
    // The badge opens the wardrobe by mouse or touch, and focus never lands on it.
    w.click(TitleWorld::centre(w.title()->badge()));
    ASSERT_NE(w.title()->page(), nullptr);
    EXPECT_EQ(w.title()->badge()->focus_mode(), plat::Control::FocusMode::NONE);
}

TEST(TitleMenu, TheDockQuitsOnlyWhereThereIsSomethingToQuit) {
    int quits = 0;
    TitleMenu::Host desktop;
    desktop.quit = [&] { ++quits; };
    TitleWorld w(desktop);
    auto* quit = dynamic_cast<plat::Control*>(w.title()->home()->find_child("Quit"));
    ASSERT_NE(quit, nullptr);
    w.click(TitleWorld::centre(quit));
    EXPECT_EQ(quits, 1);

    TitleMenu::Host phone;
    phone.mobile = true;
    TitleWorld p(phone);
    // The phone host sets no quit callback and gets no such button. Finding Options shows that its
    // home was built all the same.
    EXPECT_EQ(p.title()->home()->find_child("Quit"), nullptr);
    EXPECT_NE(p.title()->home()->find_child("Options"), nullptr);
}

TEST(TitleMenu, APageClosedWhileTheHomeFadesOutLeavesTheHomeVisible) {
    TitleWorld w;
    w.title()->show_stats();
    // A single frame, so the home has only begun to fade when the page closes. If that fade ran
    // on, it would end with the home hidden.
    w.tree.step_frame(1.0 / 60.0);
    w.title()->close_page();
    w.run(0.5);
    EXPECT_TRUE(w.title()->home()->is_visible_in_tree());
    EXPECT_FLOAT_EQ(w.title()->home()->modulate().a, 1.0f);
}

TEST(TitleMenu, ARebuildKeepsTheFocusOnTheControlOfTheSameName) {
    TitleWorld w;
    w.title()->show_lan();
    w.run(0.2);
    // Kept only to compare the pointers; the rebuild replaces this page, so it must not be
    // dereferenced afterwards.
    plat::Control* old_page = w.title()->page();
    w.title()->back_button()->grab_focus();
    w.title()->rebuild(&TitleMenu::show_lan);
    EXPECT_NE(w.title()->page(), old_page);
    w.run(0.1);
    EXPECT_EQ(w.focused(), w.title()->back_button());
    EXPECT_FALSE(w.title()->home()->is_visible_in_tree()) << "a rebuild stays on the page";
}

TEST(TitleMenu, TheBadgeAndTheCampaignCardShowTheProfileAsItStoodAtStart) {
    TitleWorld w;
    w.profile->complete_chapter(0, 3);
    w.profile->add_stat("xp", 50.0);
    w.router->goto_menu();
    w.run(1.5);
    // One chapter won makes the second the next; 18 is six chapters of up to three stars each.
    EXPECT_NE(find_text<plat::Label>(w.title(), "Chapter 2 of 6 · ★ 3 / 18"), nullptr);
    EXPECT_NE(find_text<plat::Label>(w.title(), "Daily quests: 3 open"), nullptr);
    // A change made while the title screen stands shows only the next time it is built.
    w.profile->complete_chapter(1, 2);
    w.run(0.2);
    EXPECT_NE(find_text<plat::Label>(w.title(), "Chapter 2 of 6 · ★ 3 / 18"), nullptr);
    w.title()->show_campaign();
    w.run(0.2);
    auto* stars = w.title()->page()->find_child_of_type<MiniStars>();
    ASSERT_NE(stars, nullptr);
    // The three stars of the first chapter, whose card comes first on the page.
    EXPECT_EQ(stars->count, 3);
}

} // namespace

namespace {

TEST(TitleMenu, LeavingTheLanPageEndsTheSessionButReplacingItDoesNot) {
    TitleWorld w;
    w.title()->show_lan();
    w.run(0.2);
    w.net->set_role(Net::Role::HOST);
    // The role was set on Net directly, so a rebuild that closed the session would show as a lost
    // host role.
    w.title()->rebuild(&TitleMenu::show_lan);
    w.run(0.2);
    EXPECT_TRUE(w.net->is_host());
    w.title()->show_options(); // another page in its place, from inside the LAN page
    w.run(0.2);
    EXPECT_TRUE(w.net->is_host());
    w.title()->show_lan();
    w.run(0.2);
    w.key(plat::Key::ESCAPE);
    // Going back to the home is what ends the session.
    EXPECT_EQ(w.net->role(), Net::Role::NONE);
}

TEST(TitleMenu, AJoinLinkArrivingWhileTheTitleStandsOpensTheLanPage) {
    TitleWorld w;
    w.net->set_in_match(true);
    w.net->pending_join = "127.0.0.9";
    w.net->join_link_opened.emit();
    w.run(0.2);
    EXPECT_EQ(w.title()->page(), nullptr) << "a LAN match is running: the link waits";
    // The address stays pending, so the second signal, sent once the match is over, can still open
    // the page with it.
    EXPECT_EQ(w.net->pending_join, "127.0.0.9");
    w.net->set_in_match(false);
    w.net->join_link_opened.emit();
    w.run(0.2);
    ASSERT_NE(w.title()->page(), nullptr);
    EXPECT_EQ(w.title()->join_link(), "127.0.0.9");
}

} // namespace
