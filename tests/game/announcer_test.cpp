/*
 * Checks the announcer's line pools against the English translations, and the name it uses for a
 * fighter. The pools hold translation keys, and a random pick from one comes back translated, so
 * the locale is set before anything is compared.
 */
#include "game/announcer.h"

#include "core/defs.h"
#include "platform/core/translation.h"
#include "units/recording_services.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <set>

TEST(Announcer, PoolsHoldTheirLinesTranslated) {
    plat::set_locale("en");
    EXPECT_EQ(Announcer::pools().size(), 13u);
    // A pool's position has to equal its key's number.
    for (int k = 0; k < Announcer::KEY_COUNT; ++k) EXPECT_EQ(Announcer::pools()[size_t(k)].key, Announcer::Key(k));
    size_t total = 0;
    for (const Announcer::Pool& p : Announcer::pools()) {
        total += p.lines.size();
        // An untranslated key is recognised by t giving it back unchanged.
        for (const char* line : p.lines) EXPECT_NE(Defs::t(line), line) << "no English line for " << line;
    }
    EXPECT_EQ(total, 38u);
    std::set<std::string> seen;
    // Enough draws that each of the three lines turns up.
    for (int i = 0; i < 200; ++i) seen.insert(Announcer::line(Announcer::Key::MINUTE));
    EXPECT_EQ(seen, (std::set<std::string>{"One minute left!", "Last minute – now or never!",
                                           "60 seconds! Give it everything!"}));
    EXPECT_EQ(Announcer::line(Announcer::Key(Announcer::KEY_COUNT)), "");
}

TEST(Announcer, WhoNamesThePlayerByTheNameOption) {
    RecordingServices services;
    Unit player;
    player.is_player = true;
    player.display_name = "You";
    Unit bot;
    bot.display_name = "Bodo";
    struct Row {
        const char* option;
        const Unit* who;
        const char* name;
    };
    // A name of nothing but spaces counts as unset, while spaces around a real name are kept. The
    // option does not touch a bot's name.
    for (Row r : {Row{"", &player, "You"}, Row{"   ", &player, "You"}, Row{" Alex ", &player, " Alex "},
                  Row{"Alex", &bot, "Bodo"}, Row{"Alex", nullptr, ""}}) {
        services.name_option = r.option;
        EXPECT_EQ(Announcer::who(r.who), r.name) << "'" << r.option << "'";
    }
}
