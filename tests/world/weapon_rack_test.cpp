/*
 * Runs weapon racks inside a whole match: handing out and restocking kits, investing wood and ore,
 * upgrading, and taking over a host's row. RackWorld starts a meadow match and finds racks and
 * fighters by team; many tests then set classes and team stock by hand and call the rack directly,
 * while the restock and kit swap tests let the match run. An upgrade reaches beyond the rack, to
 * the team's stock and the kits of living fighters, so the checks cover those too.
 */
#include "game/match_world.h"
#include "units/kits/class_kit.h"
#include "world/weapon_rack.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec3;
using Cls = Defs::Cls;

namespace {

// A meadow match after its countdown with team 0's racks at hand.
struct RackWorld : MatchWorld {
    RackWorld() : MatchWorld(config("meadow", 3)) { play(); }

    WeaponRack* rack(int team, Cls cls) const {
        for (const auto& [c, r] : match->level->racks[size_t(team)])
            if (c == cls) return r;
        return nullptr;
    }
    // nth counts from 0 among the team's units in match order, so fighter(0, 1) is team 0's
    // second. It goes down just for units of that team, because && stops at the team test for the
    // others.
    Unit* fighter(int team, int nth = 0) const {
        for (Unit* u : match->units)
            if (u->team == team && nth-- == 0) return u;
        return nullptr;
    }
    TeamState& team0() { return *match->teams[0]; }
    const std::string& last_text() const {
        static const std::string none;
        return services.texts.empty() ? none : services.texts.back().message;
    }
    void frames(float seconds) {
        // Counts whole ticks instead of summing time: 7.9 s is 474 ticks and 0.1 s is 6, together
        // exactly the 480 ticks of 8 s.
        for (int i = 0; i < int(std::lround(seconds * 60.0f)); ++i) {
            tree.step_tick();
            tree.step_frame(1.0 / 60.0);
        }
    }
};

// A kit whose next tick strikes a rack and then goes on using itself, as a hammer blow does.
class StrikingKit : public ClassKit {
public:
    WeaponRack* target = nullptr;
    bool finished = false;

protected:
    bool charges() const override { return false; }
    void _update(float delta) override {
        (void)delta;
        if (!target) return;
        WeaponRack* r = target;
        // Cleared before the blow, so that the kit strikes once and a later tick finds no target.
        target = nullptr;
        r->on_struck(unit, 12.0f);
        // Still running after the blow that may have replaced this kit.
        cd = 0.5f;
        // These writes touch the kit's own members, so they are valid only if something still
        // holds the kit until _update returns, even when the blow has given the unit another one.
        last_hits.clear();
        finished = true;
    }
};

} // namespace

TEST(WeaponRack, EveryTeamHasOneRackPerClassInTheCastleOrder) {
    for (const char* id : {"meadow", "trinity"}) {
        MatchWorld w(MatchWorld::config(id));
        const Level& level = *w.match->level;
        for (int t = 0; t < w.match->team_count; ++t) {
            const auto& racks = level.racks[size_t(t)];
            const std::vector<Cls> castle = {Cls::TINKER, Cls::KNIGHT, Cls::SCOUT,
                                             Cls::MAGE,   Cls::ROGUE,  Cls::PRIEST};
            ASSERT_EQ(racks.size(), castle.size()) << id << " team " << t;
            const CellRect& r = level.map->castle_rect[size_t(t)];
            for (size_t i = 0; i < castle.size(); ++i) {
                EXPECT_EQ(racks[i].first, castle[i]) << id << " team " << t << " rack " << i;
                const WeaponRack* rack = racks[i].second;
                EXPECT_EQ(rack->cls, castle[i]);
                EXPECT_EQ(rack->team, t);
                EXPECT_EQ(rack->stock, WeaponRack::START_STOCK);
                const MapData::Rack& cell = level.map->racks[size_t(t)][i];
                EXPECT_EQ(MapData::to_cell(rack->global_position()), cell.cell);
                // A rack below the middle row of the castle's rectangle is turned half a circle,
                // and abs() accepts that turn in either direction. With position.y 10 and size.y
                // 8, cells with y above 14 count as south.
                const bool south = cell.cell.y > r.position.y + r.size.y / 2;
                EXPECT_NEAR(std::abs(rack->rotation().y), south ? 3.14159f : 0.0f, 1e-3f)
                    << "the southern row faces north";
            }
            // The network and the player panel walk the classes in their own order and look each rack up.
            for (Cls cls : Defs::PLAYABLE_CLASSES) {
                int found = 0;
                // Adding up the matches instead of stopping at the first one also catches a class
                // listed twice.
                for (const auto& [c, rack] : racks) found += c == cls && rack->cls == cls;
                EXPECT_EQ(found, 1) << id << " team " << t << " class " << int(cls);
            }
        }
    }
}

TEST(WeaponRack, HandsOutKitsAndTakesThemBack) {
    RackWorld w;
    WeaponRack* r = w.rack(0, Cls::KNIGHT);
    ASSERT_NE(r, nullptr);
    // Counts the pips on display, one for each kit in stock.
    auto pips = [&] { return int(r->pip_shown(0)) + int(r->pip_shown(1)) + int(r->pip_shown(2)); };
    EXPECT_EQ(pips(), 2);
    EXPECT_TRUE(r->take());
    EXPECT_TRUE(r->take());
    EXPECT_FALSE(r->take()) << "an empty rack refuses";
    EXPECT_EQ(r->stock, 0);
    EXPECT_EQ(pips(), 0);
    for (int i = 0; i < 5; ++i) r->give_back();
    EXPECT_EQ(r->stock, WeaponRack::MAX_STOCK) << "kits handed back fill it to three at most";
    EXPECT_EQ(pips(), 3);
}

TEST(WeaponRack, RestocksOneKitEveryEightSecondsWhileNotFull) {
    RackWorld w;
    w.idle_bots();
    WeaponRack* r = w.rack(0, Cls::SCOUT);
    // The restock timer has run since the match was built; once full, one kit taken starts it afresh.
    w.frames(8.0f);
    ASSERT_EQ(r->stock, WeaponRack::MAX_STOCK);
    ASSERT_TRUE(r->take());
    w.frames(7.9f);
    EXPECT_EQ(r->stock, 2);
    w.frames(0.1f);
    EXPECT_EQ(r->stock, 3);
    w.frames(20.0f);
    EXPECT_FLOAT_EQ(r->restock_time(), 0.0f) << "the timer rests while the rack is full";

    for (int i = 0; i < 3; ++i) r->take();
    w.frames(24.0f);
    EXPECT_EQ(r->stock, 3) << "emptied at once, full again after 24 s";

    // A kit handed back does not restart the running timer.
    r->take();
    // 5 of the 8 s are spent when the returned kit fills the rack. The timer stays at 5 instead of
    // being cleared, so after the next take the new kit arrives in 3 s.
    w.frames(5.0f);
    r->give_back();
    EXPECT_NEAR(r->restock_time(), 5.0f, 1e-3f);
    r->take();
    w.frames(3.0f);
    EXPECT_EQ(r->stock, 3) << "the rest of the interrupted 8 s";

    r->take();
    w.match->net_client = true;
    w.frames(10.0f);
    EXPECT_EQ(r->stock, 2) << "a LAN client waits for the host's rows";
}

TEST(WeaponRack, InvestingBlowsAlternateWoodAndOre) {
    struct Case {
        const char* what;
        int wood, ore;           // team stock
        int inv_wood, inv_ore;   // invested before the blow
        int want_wood, want_ore; // invested after it
        bool went_in;
    };
    // A knight rack takes 6 wood and 5 ore. A blow puts in wood while the invested wood is not
    // above the ore, otherwise ore; when the team lacks that one, the other goes in as long as its
    // share has room. With 4 wood and 2 ore invested it is ore's turn, but with no ore at hand a
    // fifth wood goes in.
    const std::vector<Case> cases = {
        {"a tie goes to wood", 5, 5, 0, 0, 1, 0, true},
        {"wood ahead takes ore", 5, 5, 2, 1, 2, 2, true},
        {"even again takes wood", 5, 5, 2, 2, 3, 2, true},
        {"no ore: wood fills its share", 5, 0, 3, 0, 4, 0, true},
        {"wood share full, no ore", 5, 0, 6, 0, 6, 0, false},
        {"no wood: ore fills its share", 0, 5, 0, 3, 0, 4, true},
        {"nothing at hand", 0, 0, 1, 1, 1, 1, false},
        {"wood ahead and no ore still takes wood", 5, 0, 4, 2, 5, 2, true},
    };
    for (const Case& c : cases) {
        RackWorld w;
        WeaponRack* r = w.rack(0, Cls::KNIGHT);
        Unit* tinker = w.fighter(0);
        tinker->set_class(Cls::TINKER, false);
        w.team0().wood = c.wood;
        w.team0().ore = c.ore;
        r->invested = {c.inv_wood, c.inv_ore};
        // Drops what was recorded while the match started, so that the text and sound checked
        // below belong to this one blow.
        w.services.clear();
        EXPECT_TRUE(r->on_struck(tinker, 10.0f)) << c.what << ": a tinker's blow on its rack is always used";
        EXPECT_EQ(r->invested[0], c.want_wood) << c.what;
        EXPECT_EQ(r->invested[1], c.want_ore) << c.what;
        EXPECT_EQ(w.team0().wood, c.wood - (c.want_wood - c.inv_wood)) << c.what;
        EXPECT_EQ(w.team0().ore, c.ore - (c.want_ore - c.inv_ore)) << c.what;
        EXPECT_EQ(w.last_text() == "Not enough resources", !c.went_in) << c.what;
        EXPECT_EQ(w.services.count_sound("repair"), c.went_in ? 1 : 0) << c.what;
    }
}

TEST(WeaponRack, OnlyTheTeamsTinkersHammerIt) {
    RackWorld w;
    WeaponRack* r = w.rack(0, Cls::MAGE);
    // Wood is at hand, so a refusal below comes from who strikes and not from an empty stock.
    w.team0().wood = 9;
    Unit* knight = w.fighter(0);
    knight->set_class(Cls::KNIGHT, false);
    Unit* enemy = w.fighter(1);
    enemy->set_class(Cls::TINKER, false);
    EXPECT_FALSE(r->on_struck(knight, 10.0f)) << "a knight's blow goes on to what lies behind";
    EXPECT_FALSE(r->on_struck(enemy, 10.0f)) << "an enemy tinker's blow goes on";
    EXPECT_EQ(r->invested, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(w.team0().wood, 9);
}

TEST(WeaponRack, TheEleventhBlowUpgradesAKnightRackAndEveryLivingKnight) {
    RackWorld w;
    WeaponRack* r = w.rack(0, Cls::KNIGHT);
    Unit* tinker = w.fighter(0, 0);
    Unit* knight = w.fighter(0, 1);
    Unit* fallen = w.fighter(0, 2);
    Unit* enemy_knight = w.fighter(1);
    tinker->set_class(Cls::TINKER, false);
    for (Unit* u : {knight, fallen, enemy_knight}) u->set_class(Cls::KNIGHT, false);
    fallen->die(nullptr);
    w.team0().wood = 20;
    w.team0().ore = 20;
    while (r->stock > 0) r->take();
    int told = 0;
    Unit* by = nullptr;
    r->upgraded.connect([&](WeaponRack* rack, Unit* u) {
        EXPECT_EQ(rack, r);
        by = u;
        ++told;
    });
    // Blows go wood, ore, wood, ore, wood, so five leave 3 and 2, ten leave 5 and 5, and the
    // eleventh adds the last wood for 6 and 5.
    for (int i = 0; i < 5; ++i) r->on_struck(tinker, 10.0f);
    EXPECT_FLOAT_EQ(r->progress(), 5.0f / 11.0f) << "three wood and two ore";
    for (int i = 0; i < 5; ++i) r->on_struck(tinker, 10.0f);
    EXPECT_FALSE(r->is_upgraded());
    EXPECT_FALSE(knight->upgraded);
    r->on_struck(tinker, 10.0f);
    EXPECT_TRUE(r->is_upgraded());
    EXPECT_EQ(r->invested, (std::array<int, 2>{6, 5}));
    EXPECT_EQ(r->stock, WeaponRack::MAX_STOCK) << "an upgrade fills the rack, even from empty";
    EXPECT_TRUE(r->pip_shown(2));
    EXPECT_TRUE(r->star_shown());
    EXPECT_TRUE(knight->upgraded);
    EXPECT_FLOAT_EQ(knight->max_hp, Defs::CLASS_HP[size_t(Cls::KNIGHT)][1]);
    EXPECT_FALSE(fallen->upgraded) << "a dead knight is upgraded when it respawns, not now";
    EXPECT_FALSE(enemy_knight->upgraded);
    EXPECT_FALSE(tinker->upgraded);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(by, tinker);
    EXPECT_EQ(w.services.count_sound("upgrade"), 1);

    w.services.clear();
    EXPECT_TRUE(r->on_struck(tinker, 10.0f));
    EXPECT_EQ(w.last_text(), "already upgraded");
    // 20 wood less the 6 invested leaves 14: a blow on an upgraded rack is used up but costs
    // nothing.
    EXPECT_EQ(w.team0().wood, 14);
    EXPECT_EQ(told, 1);
}

TEST(WeaponRack, TheTinkersOwnBlowUpgradingTheTinkerRackSwapsItsKitSafely) {
    RackWorld w;
    WeaponRack* r = w.rack(0, Cls::TINKER);
    Unit* tinker = w.fighter(0);
    tinker->set_class(Cls::TINKER, false);
    Unit* other_tinker = w.fighter(0, 1);
    other_tinker->set_class(Cls::TINKER, false);
    w.team0().wood = 10;
    w.team0().ore = 10;
    // A tinker rack asks for less than a knight's. Wood is ahead here, so the next blow puts in
    // ore, and 4 and 4 complete the upgrade.
    r->invested = {4, 3}; // one piece of ore short
    auto kit = std::make_shared<StrikingKit>();
    kit->unit = tinker;
    kit->target = r;
    tinker->kit = kit;
    // A weak pointer does not keep the kit alive, and the reset below leaves the tinker as its
    // owner, so the swap during the blow takes away the last lasting hold on it. raw serves to
    // compare addresses and must not be followed after the step.
    std::weak_ptr<ClassKit> old = kit;
    StrikingKit* raw = kit.get();
    kit.reset();
    w.step();
    EXPECT_TRUE(r->is_upgraded());
    EXPECT_TRUE(tinker->upgraded);
    EXPECT_TRUE(other_tinker->upgraded);
    ASSERT_TRUE(tinker->kit);
    EXPECT_NE(tinker->kit.get(), raw) << "the striking tinker holds the upgraded kit";
    EXPECT_EQ(tinker->kit->unit, tinker);
    EXPECT_TRUE(old.expired()) << "the old kit finished its blow and was let go";
    w.step(5);
    EXPECT_TRUE(tinker->alive);
}

TEST(WeaponRack, AClientAppliesTheHostsRow) {
    RackWorld w;
    WeaponRack* r = w.rack(0, Cls::PRIEST);
    plat::Node3D* before = r->display();
    // The row gives stock, level, invested wood and invested ore, in that order.
    r->net_apply(3, 1, 5, 5);
    EXPECT_EQ(r->stock, 3);
    EXPECT_TRUE(r->is_upgraded());
    EXPECT_EQ(r->invested, (std::array<int, 2>{5, 5}));
    EXPECT_TRUE(r->star_shown());
    EXPECT_TRUE(r->pip_shown(0) && r->pip_shown(1) && r->pip_shown(2));
    EXPECT_NE(r->display(), before) << "the display is rebuilt with the upgraded headgear and weapon";
    // The old display is queued for deletion and not yet deleted, so before can still be read as
    // long as no tick comes in between.
    EXPECT_TRUE(before->is_queued_for_deletion());

    plat::Node3D* upgraded = r->display();
    r->net_apply(1, 1, 5, 5);
    EXPECT_EQ(r->display(), upgraded) << "a stock change alone keeps the display";
    EXPECT_TRUE(r->pip_shown(0));
    EXPECT_FALSE(r->pip_shown(1));

    // Each value is pulled to the nearest end of its range: stock -7 to 0, level 9 to 1, wood 99
    // to this rack's 5 and ore -3 to 0.
    r->net_apply(-7, 9, 99, -3);
    EXPECT_EQ(r->stock, 0);
    EXPECT_EQ(r->level, 1);
    EXPECT_EQ(r->invested, (std::array<int, 2>{5, 0})) << "a hostile row is clamped to the rack's ranges";
}
