/*
 * Checks the interact and drop buttons of a match: which action a fighter is offered where it
 * stands, and what pressing the button then changes. A test builds a fresh world, puts a fighter
 * in place with a class and a load, asks find_interaction for the offer, and calls interact,
 * drop_action or a more direct call such as place_structure or inscribe_rune. Effects are read
 * back from the units, eggs, racks and team stores, and from the recorded sounds, texts and
 * announcements. The last tests send a LAN client's actions through remote_action, where the
 * sender's peer number selects the fighter and the value must be checked before use.
 */
#include "ai/team_director.h"
#include "objective/objective_world.h"
#include "world/barricade.h"
#include "world/catapult.h"
#include "world/ladder.h"
#include "world/mine.h"
#include "world/pickup.h"
#include "world/shrine.h"
#include "world/stockpile.h"
#include "world/weapon_rack.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plat::Vec3;
using Carry = Defs::Carry;
using Cls = Defs::Cls;

// A meadow match with an egg per team and idle bots, so only the test acts. The
// bystanders stand parked on the open field's far corner (z below the field's centre); the tests act on
// the near side or at the castles.
struct InteractWorld : EggWorld {
    // With the default size of three, units 0 to 2 are team 0 and units 3 to 5 are team 1. The
    // tests rely on this numbering: unit 1 serves as a team mate of unit 0, unit 3 as an enemy.
    explicit InteractWorld(int team_size = 3, Defs::Mode mode = Defs::Mode::RAID,
                           const std::string& map = "meadow")
        : EggWorld(team_size, mode, map) {}

    // Asks for the offer without pressing the button, so a test can look at it first and then call
    // interact on the match.
    Interaction find(Unit* u) const { return match->find_interaction(u); }
    WeaponRack* rack(int team, Cls cls) const { return match->team_rack(team, cls); }
    Vec3 stockpile(int team) const { return match->level->stockpiles[size_t(team)]->global_position(); }
    Catapult* catapult(int team) const { return match->level->catapults[size_t(team)]; }
    // The open ground on the field's near side, clear of the parked bystanders.
    Vec3 clear() const { return field() + Vec3(0.0f, 0.0f, 4.0f); }

    // Ownership moves to the match with std::move, so p is empty afterwards and the raw pointer
    // returned by add_actor is the one to keep. The pickup is entered in the match's pickups list
    // by hand as well; the tests look in that list to see whether a pickup is still lying there.
    Pickup* add_pickup(std::unique_ptr<Pickup> p) {
        Pickup* raw = match->add_actor(std::move(p));
        match->pickups.push_back(raw);
        return raw;
    }
    Pickup* kit(Cls cls, int team, Vec3 at) {
        auto p = std::make_unique<Pickup>();
        p->setup_kit(cls, team, at);
        return add_pickup(std::move(p));
    }
    // Lays down a soul without killing anyone, taking the team from the unit it belongs to. A row
    // that needs the unit dead has to deal the damage itself.
    Pickup* soul(int unit_index, Vec3 at) {
        auto p = std::make_unique<Pickup>();
        p->setup_soul(unit_index, match->units[size_t(unit_index)]->team, at);
        return add_pickup(std::move(p));
    }
    // The list holds weak references, so an entry whose barricade is already gone tests false and
    // is not counted. The check must come before the team is read.
    int standing(const std::vector<plat::Weak<Barricade>>& list, int team) const {
        return int(
            std::count_if(list.begin(), list.end(), [team](const auto& b) { return b && b->team == team; }));
    }
    int standing(const std::vector<plat::Weak<Mine>>& list, int team) const {
        return int(
            std::count_if(list.begin(), list.end(), [team](const auto& m) { return m && m->team == team; }));
    }
};

// From a rack to where a fighter stands before it.
const Vec3 RACK_SIDE(0.0f, 0.0f, 1.5f);

// Between two points, on the ground.
Vec3 between(Vec3 a, Vec3 b) {
    return (a + b) * 0.5f;
}

using Kind = Interaction::Kind;

} // namespace

// Unit 0 is the player of team 0 and a squire unless the row says otherwise; the enemy egg is team 1's.
TEST(MatchInteract, TheFirstRuleThatAppliesDecides) {
    // One situation and the offer expected there. The setup runs in a world of its own, and the
    // label is empty for the rows that expect no offer.
    struct Row {
        const char* what;
        std::function<void(InteractWorld&, Unit*)> setup;
        Kind kind;
        const char* label;
    };
    const std::vector<Row> rows = {
        {"carrying the egg at the own forge",
         [](InteractWorld& w, Unit* u) {
             // The forge is only one metre away, yet the carried egg claims the button: throwing
             // it goes before anything the place has to offer.
             w.egg(1)->take(u);
             MatchWorld::place(u, w.forge(0) + Vec3(1.0f, 0.0f, 0.0f));
         },
         Kind::PASS, "Throw the egg"},
        {"next to the shelled enemy egg with wood",
         [](InteractWorld& w, Unit* u) {
             // The shell hint appears even with full hands. The next row has the same place and
             // the same wood but no shell, and gets no offer, so the shell must be looked at
             // before the hands.
             w.egg(1)->set_rune(int(Defs::Rune::STONE));
             u->set_carry(Carry::LOG);
             MatchWorld::place(u, w.nest(1) + Vec3(1.0f, 0.0f, 0.0f));
         },
         Kind::HINT, "Smash the stone shell!"},
        {"next to the unshelled enemy egg with wood",
         [](InteractWorld& w, Unit* u) {
             // Hands already full of wood rule out the theft. The two rows that follow, with empty
             // hands, bracket the egg's reach: 1.99 m is offered and 2.0 m is not, so the
             // comparison is strict.
             u->set_carry(Carry::LOG);
             MatchWorld::place(u, w.nest(1) + Vec3(1.0f, 0.0f, 0.0f));
         },
         Kind::NONE, ""},
        {"1.99 m from the enemy egg",
         [](InteractWorld& w, Unit* u) { MatchWorld::place(u, w.nest(1) + Vec3(1.99f, 0.0f, 0.0f)); }, Kind::EGG,
         "Steal the egg!"},
        {"2.0 m from the enemy egg",
         [](InteractWorld& w, Unit* u) { MatchWorld::place(u, w.nest(1) + Vec3(2.0f, 0.0f, 0.0f)); }, Kind::NONE, ""},
        {"at the own egg",
         [](InteractWorld& w, Unit* u) { MatchWorld::place(u, w.nest(0) + Vec3(1.0f, 0.0f, 0.0f)); }, Kind::NONE, ""},
        {"a priest at a team mate's soul",
         [](InteractWorld& w, Unit* u) {
             u->set_class(Cls::PRIEST, false);
             // The label is built from the fallen unit's display name, so the name is fixed here
             // to make the expected text predictable.
             w.unit(1)->display_name = "Bodo";
             w.unit(1)->take_damage(1000.0f, nullptr);
             MatchWorld::place(u, w.clear());
             w.soul(1, w.clear() + Vec3(2.5f, 0.0f, 0.0f));
         },
         Kind::REVIVE, "Revive: Bodo"},
        {"a priest still recharging at a soul",
         [](InteractWorld& w, Unit* u) {
             u->set_class(Cls::PRIEST, false);
             // A priest whose revive is still counting down gets a hint in place of the offer, so
             // the player learns why the button does nothing.
             u->revive_cd = 2.0f;
             MatchWorld::place(u, w.clear());
             w.soul(1, w.clear() + Vec3(1.0f, 0.0f, 0.0f));
         },
         Kind::HINT, "Revive recharging …"},
        {"a priest at an enemy soul",
         [](InteractWorld& w, Unit* u) {
             u->set_class(Cls::PRIEST, false);
             MatchWorld::place(u, w.clear());
             // Unit 3 belongs to team 1, and its soul gives the priest neither an offer nor a
             // hint.
             w.soul(3, w.clear() + Vec3(1.0f, 0.0f, 0.0f));
         },
         Kind::NONE, ""},
        {"at a charged shrine",
         [](InteractWorld& w, Unit* u) {
             Shrine* s = w.match->level->shrines[0];
             s->charged = true;
             // 2.1 m lies just within the shrine's reach, which the test of offers() further down
             // takes as 2.2 m. The loose shard of the next row lies at 1.7 m, just within 1.8 m.
             MatchWorld::place(u, s->global_position() + Vec3(2.1f, 0.0f, 0.0f));
         },
         Kind::SHRINE, "Pick up the shard"},
        {"at a shard",
         [](InteractWorld& w, Unit* u) {
             MatchWorld::place(u, w.clear());
             w.match->_spawn_pickup_shard(w.clear() + Vec3(1.7f, 0.0f, 0.0f));
         },
         Kind::PICKUP, "Pick up the shard"},
        {"at a shard with wood",
         [](InteractWorld& w, Unit* u) {
             u->set_carry(Carry::LOG);
             MatchWorld::place(u, w.clear());
             w.match->_spawn_pickup_shard(w.clear() + Vec3(1.0f, 0.0f, 0.0f));
         },
         Kind::NONE, ""},
        {"a squire on an enemy knight kit beside the knight rack",
         [](InteractWorld& w, Unit* u) {
             // Kit and rack would both read "Gear: Knight" here, so the label cannot tell them
             // apart. The expected kind does: a pickup on the ground goes before the rack, even
             // when it is an enemy's kit.
             Vec3 at = w.rack(0, Cls::KNIGHT)->global_position() + RACK_SIDE;
             MatchWorld::place(u, at);
             w.kit(Cls::KNIGHT, 1, at);
         },
         Kind::PICKUP, "Gear: Knight"},
        {"a knight on a knight kit between the knight and scout racks",
         [](InteractWorld& w, Unit* u) {
             // The fighter already is a knight, so neither the kit at its feet nor the knight rack
             // has anything for it. The search must pass over both and reach the scout rack
             // instead of stopping at the nearest thing.
             u->set_class(Cls::KNIGHT, false);
             Vec3 at =
                 between(w.rack(0, Cls::KNIGHT)->global_position(), w.rack(0, Cls::SCOUT)->global_position());
             MatchWorld::place(u, at + RACK_SIDE);
             w.kit(Cls::KNIGHT, 0, at + RACK_SIDE);
         },
         Kind::RACK, "Gear: Scout"},
        {"a kit of a class whose rack is upgraded",
         [](InteractWorld& w, Unit* u) {
             // The kit comes from team 1, but its name follows the level of the finder's own rack.
             // With team 0's knight rack at level 1 the knight kit reads "Bulwark".
             w.rack(0, Cls::KNIGHT)->level = 1;
             MatchWorld::place(u, w.clear());
             w.kit(Cls::KNIGHT, 1, w.clear());
         },
         Kind::PICKUP, "Gear: Bulwark"},
        {"a tinker between its plain rack and the knight rack",
         [](InteractWorld& w, Unit* u) {
             // Standing midway puts both racks within reach. The tinker's own rack can still be
             // upgraded, so its hint wins over the knight kit. In the next row that rack is at
             // level 1, the hint falls away and the knight rack is offered.
             u->set_class(Cls::TINKER, false);
             MatchWorld::place(u, between(w.rack(0, Cls::TINKER)->global_position(),
                                          w.rack(0, Cls::KNIGHT)->global_position()) +
                                      RACK_SIDE);
         },
         Kind::HINT, "Hammer to upgrade"},
        {"a tinker between its upgraded rack and the knight rack",
         [](InteractWorld& w, Unit* u) {
             u->set_class(Cls::TINKER, false);
             w.rack(0, Cls::TINKER)->level = 1;
             MatchWorld::place(u, between(w.rack(0, Cls::TINKER)->global_position(),
                                          w.rack(0, Cls::KNIGHT)->global_position()) +
                                      RACK_SIDE);
         },
         Kind::RACK, "Gear: Knight"},
        {"at an empty rack",
         [](InteractWorld& w, Unit* u) {
             // An empty rack still answers with a hint, unlike the enemy's rack in the next row,
             // which gives no answer at all.
             w.rack(0, Cls::KNIGHT)->stock = 0;
             MatchWorld::place(u, w.rack(0, Cls::KNIGHT)->global_position() + RACK_SIDE);
         },
         Kind::HINT, "Empty – restocking"},
        {"at the enemy's rack",
         [](InteractWorld& w, Unit* u) {
             MatchWorld::place(u, w.rack(1, Cls::KNIGHT)->global_position() + RACK_SIDE);
         },
         Kind::NONE, ""},
        {"at the own forge with ore",
         [](InteractWorld& w, Unit* u) {
             u->set_carry(Carry::ORE);
             MatchWorld::place(u, w.forge(0) + Vec3(0.0f, 0.0f, -2.5f));
         },
         Kind::FORGE, "Carve a rune"},
        {"a tinker with wood 4.1 m from its stockpile",
         [](InteractWorld& w, Unit* u) {
             u->set_class(Cls::TINKER, false);
             u->set_carry(Carry::LOG);
             // Together with the row at 3.9 m this brackets a distance of about 4 m around the
             // stockpile: further out a tinker with wood may build, closer in it is offered
             // nothing.
             MatchWorld::place(u, w.stockpile(0) + Vec3(0.0f, 0.0f, -4.1f));
         },
         Kind::PLACE, "Build a barricade"},
        {"a tinker with ore in the field",
         [](InteractWorld& w, Unit* u) {
             u->set_class(Cls::TINKER, false);
             u->set_carry(Carry::ORE);
             MatchWorld::place(u, w.clear());
         },
         Kind::PLACE, "Lay a mine"},
        {"a tinker with wood 3.9 m from its stockpile",
         [](InteractWorld& w, Unit* u) {
             u->set_class(Cls::TINKER, false);
             u->set_carry(Carry::LOG);
             MatchWorld::place(u, w.stockpile(0) + Vec3(0.0f, 0.0f, -3.9f));
         },
         Kind::NONE, ""},
        {"a knight with wood in the field",
         [](InteractWorld& w, Unit* u) {
             // Same place and a load like the tinker's, but another class: only the tinker turns a
             // load into a structure.
             u->set_class(Cls::KNIGHT, false);
             u->set_carry(Carry::LOG);
             MatchWorld::place(u, w.clear());
         },
         Kind::NONE, ""},
        {"at the own ready catapult",
         [](InteractWorld& w, Unit* u) {
             MatchWorld::place(u, w.catapult(0)->global_position() + Vec3(2.3f, 0.0f, 0.0f));
         },
         Kind::CATAPULT, "Catapult"},
        {"at the own reloading catapult",
         [](InteractWorld& w, Unit* u) {
             // The cooldown turns the offer into a hint. The row after this one shows that a
             // fighter with wood in its hands gets neither, although the catapult is ready.
             w.catapult(0)->cooldown = 3.0f;
             MatchWorld::place(u, w.catapult(0)->global_position() + Vec3(1.0f, 0.0f, 0.0f));
         },
         Kind::HINT, "Catapult reloading …"},
        {"at the own catapult with wood",
         [](InteractWorld& w, Unit* u) {
             u->set_carry(Carry::LOG);
             MatchWorld::place(u, w.catapult(0)->global_position() + Vec3(1.0f, 0.0f, 0.0f));
         },
         Kind::NONE, ""},
        {"dead at the forge",
         [](InteractWorld& w, Unit* u) {
             // The fighter is put at the forge first and killed there, so being dead is what
             // removes the offer, not the distance.
             MatchWorld::place(u, w.forge(0) + Vec3(0.0f, 0.0f, -2.0f));
             u->take_damage(1000.0f, nullptr);
         },
         Kind::NONE, ""},
    };
    for (const Row& r : rows) {
        // A new world for each row keeps one row's rack levels, stocks and kills out of the next.
        InteractWorld w;
        Unit* u = w.unit(0);
        r.setup(w, u);
        Interaction it = w.find(u);
        EXPECT_EQ(it.kind, r.kind) << r.what;
        EXPECT_EQ(it.label, r.label) << r.what;
        // The target must be null exactly for the kinds that act on no object in the world, and
        // set for the others. This holds for each row, so a kind that forgets its target, or a
        // hint that leaves one behind, is caught without a column of its own.
        EXPECT_EQ(it.target == nullptr, it.kind == Kind::NONE || it.kind == Kind::HINT || it.kind == Kind::PASS ||
                                            it.kind == Kind::PLACE || it.kind == Kind::BUILD_LADDER)
            << r.what;
    }
}

// The fighter stands one metre from the enemy nest, where a raid would offer the theft. Only the
// egg is ruled out; what else the mode may offer there is left open, hence the inequality.
TEST(MatchInteract, NoEggIsOfferedOutsideTheRaidModes) {
    for (Defs::Mode mode : {Defs::Mode::BRAWL, Defs::Mode::BALL, Defs::Mode::REAPER}) {
        InteractWorld w(2, mode, mode == Defs::Mode::REAPER ? "arena" : "meadow");
        Unit* u = w.unit(0);
        MatchWorld::place(u, w.nest(1) + Vec3(1.0f, 0.0f, 0.0f));
        EXPECT_NE(w.find(u).kind, Kind::EGG) << int(mode);
    }
}

TEST(MatchInteract, TakingTheEggAndPoppingADecoy) {
    InteractWorld w;
    Unit* thief = w.unit(0);
    Egg* egg = w.egg(1);
    egg->set_rune(int(Defs::Rune::ILLUSION));
    // With the illusion rune on the egg, 3.2 seconds of play are enough for both decoys to be out.
    w.step(EggWorld::ticks(3.2f));
    ASSERT_EQ(egg->decoys.size(), 2u);
    Decoy* d = egg->decoys[0];
    // The thief stands half a metre beyond the decoy on the line leading away from the real egg.
    // That makes the decoy the nearer of the two, so the search cannot settle on the egg instead.
    Vec3 away = plat::safe_normalized(plat::flat(d->global_position() - egg->global_position()));
    MatchWorld::place(thief, d->global_position() + away * 0.5f);
    Interaction it = w.find(thief);
    ASSERT_EQ(it.kind, Kind::DECOY);
    // The label is the same as for the real egg, so the offer does not give the decoy away. Only
    // the kind differs, and the player never sees that in the text.
    EXPECT_EQ(it.label, "Steal the egg!");
    w.match->interact(thief);
    EXPECT_EQ(egg->decoys.size(), 1u);
    EXPECT_GT(thief->stun_t, 0.0f);
    EXPECT_EQ(thief->carry, Carry::NONE);

    // The stun from the decoy is cleared by hand, so the real theft below starts with a free
    // fighter and no waiting.
    thief->stun_t = 0.0f;
    MatchWorld::place(thief, egg->global_position() + Vec3(0.5f, 0.0f, 0.0f));
    ASSERT_EQ(w.find(thief).kind, Kind::EGG);
    w.match->interact(thief);
    EXPECT_EQ(egg->state, Egg::State::CARRIED);
    EXPECT_EQ(egg->carrier, thief);
    EXPECT_EQ(thief->carry, Carry::EGG);
    EXPECT_EQ(w.find(thief).kind, Kind::PASS);
}

TEST(MatchInteract, TheSiegeAttackersEggIsOfferedButNotTaken) {
    InteractWorld w(2, Defs::Mode::SIEGE);
    Match* m = w.match;
    int attacker = m->config->siege_attacker;
    Unit* u = nullptr;
    // Picks the first unit whose opposing team is the attacker, which is a defender. The index is
    // not fixed because the attacking side comes from the match config.
    for (Unit* f : m->units)
        if (m->other(f->team) == attacker && !u) u = f;
    ASSERT_NE(u, nullptr);
    Egg* egg = w.egg(attacker);
    egg->set_rune(int(Defs::Rune::NONE)); // a defender's stone shell would only hint
    MatchWorld::place(u, w.nest(attacker) + Vec3(1.0f, 0.0f, 0.0f));
    // The search and the act disagree on purpose here: the egg is offered, but interact leaves it
    // at home and the hands empty. An offer alone is therefore no proof that the action will
    // succeed.
    ASSERT_EQ(w.find(u).kind, Kind::EGG);
    m->interact(u);
    EXPECT_EQ(egg->state, Egg::State::HOME);
    EXPECT_EQ(u->carry, Carry::NONE);
}

TEST(MatchInteract, TakingAKitFromARackHandsTheOldOneBack) {
    InteractWorld w;
    Unit* u = w.unit(0);
    u->set_carry(Carry::LOG);
    WeaponRack* knight = w.rack(0, Cls::KNIGHT);
    WeaponRack* scout = w.rack(0, Cls::SCOUT);
    MatchWorld::place(u, knight->global_position() + Vec3(0.0f, 0.0f, 1.5f));
    w.match->interact(u);
    EXPECT_EQ(u->cls, Cls::KNIGHT);
    // The stocks can be followed through both swaps. The squire takes a knight kit and that rack
    // falls to one below the start; changing to scout returns the knight kit, so the knight rack
    // is back at the start and the scout rack is one below.
    EXPECT_EQ(knight->stock, WeaponRack::START_STOCK - 1);
    EXPECT_EQ(u->carry, Carry::NONE) << "a knight cannot carry wood";
    EXPECT_EQ(w.services.count_sound("equip"), 1);

    scout->level = 1;
    // The health is lowered first so that the refill to the new maximum can be seen. The scout
    // rack's level 1 is what makes the fighter upgraded.
    u->hp = 10.0f;
    u->set_carry(Carry::SHARD);
    // From the midpoint both racks are within reach, but the knight rack is of no use to a knight,
    // so the button falls to the scout rack.
    MatchWorld::place(u,
                      between(knight->global_position(), scout->global_position()) + Vec3(0.0f, 0.0f, 1.5f));
    w.match->interact(u);
    EXPECT_EQ(u->cls, Cls::SCOUT);
    EXPECT_TRUE(u->upgraded);
    EXPECT_FLOAT_EQ(u->hp, u->max_hp);
    EXPECT_EQ(scout->stock, WeaponRack::START_STOCK - 1);
    EXPECT_EQ(knight->stock, WeaponRack::START_STOCK) << "the knight kit went back";
    EXPECT_EQ(u->carry, Carry::SHARD) << "a shard stays";

    // A tinker kit keeps the wood.
    Unit* v = w.unit(1);
    v->set_carry(Carry::ORE);
    MatchWorld::place(v, w.rack(0, Cls::TINKER)->global_position() + Vec3(0.0f, 0.0f, 1.5f));
    w.match->interact(v);
    EXPECT_EQ(v->cls, Cls::TINKER);
    EXPECT_EQ(v->carry, Carry::ORE);
}

// Asking whether one thing is offered answers as the full search does, near it, at its reach and beyond.
TEST(MatchInteract, WhetherARackShrineOrPickupIsOfferedAgreesWithTheSearch) {
    InteractWorld w;
    Match* m = w.match;
    Unit* u = w.unit(0);
    Shrine* shrine = m->level->shrines[0];
    // Without the charge the shrine would not be offered at any distance, and its rows would
    // compare one refusal with another.
    shrine->charged = true;
    struct Thing {
        Kind kind;
        plat::Node3D* node;
        float reach;
    };
    // The shard lies 8 m to the side of the mage kit, well outside the kit's 1.8 m, so the two
    // pickups cannot take each other's place in the search.
    const Thing things[] = {
        {Kind::RACK, w.rack(0, Cls::KNIGHT), Match::RACK_REACH},
        {Kind::SHRINE, shrine, 2.2f},
        {Kind::PICKUP, w.kit(Cls::MAGE, 1, w.clear()), 1.8f},
        {Kind::PICKUP, m->_spawn_pickup_shard(w.clear() + Vec3(8.0f, 0.0f, 0.0f)), 1.8f},
    };
    for (const Thing& t : things) {
        // The distances are close by, a hair inside the reach, exactly on it, a hair outside and
        // far off. For a reach of 1.8 that is 0.5, 1.79, 1.8, 1.81 and 6.0.
        for (float d : {0.5f, t.reach - 0.01f, t.reach, t.reach + 0.01f, 6.0f}) {
            SCOPED_TRACE(testing::Message() << int(t.kind) << " at " << d);
            MatchWorld::place(u, t.node->global_position() + Vec3(0.0f, 0.0f, d));
            const Interaction it = m->find_interaction(u);
            // The kind alone is not enough: another rack or pickup could be found instead, so the
            // target has to be this very node.
            const bool found = it.kind == t.kind && it.target == t.node;
            EXPECT_EQ(m->offers(u, t.kind, t.node), found);
            // Without this check both answers could be "no" at every distance and still agree. At
            // half a metre the thing really has to be offered.
            if (d < 1.0f) {
                EXPECT_TRUE(found) << "the case where it is offered is among the rows";
            }
        }
    }
}

TEST(MatchInteract, PickupsShrinesSoulsAndTheForge) {
    InteractWorld w;
    Match* m = w.match;
    Unit* u = w.unit(0);

    // A kit: the class, upgraded by the own team's rack; the pickup is gone.
    w.rack(0, Cls::MAGE)->level = 1;
    // The kit is marked as team 1's, yet the fighter comes out upgraded because its own team's
    // mage rack is at level 1.
    Pickup* kit = w.kit(Cls::MAGE, 1, w.clear());
    MatchWorld::place(u, w.clear());
    m->interact(u);
    EXPECT_EQ(u->cls, Cls::MAGE);
    EXPECT_TRUE(u->upgraded);
    // The pointer is only compared with the list entries, not followed, because the pickup has
    // been used up by now.
    EXPECT_EQ(std::count(m->pickups.begin(), m->pickups.end(), kit), 0);

    // A shard pickup.
    Pickup* shard = m->_spawn_pickup_shard(w.clear() + Vec3(1.0f, 0.0f, 0.0f));
    m->interact(u);
    EXPECT_EQ(u->carry, Carry::SHARD);
    EXPECT_EQ(std::count(m->pickups.begin(), m->pickups.end(), shard), 0);
    EXPECT_EQ(w.services.count_sound("soul"), 1);

    // A shrine's shard.
    Unit* v = w.unit(1);
    Shrine* s = m->level->shrines[0];
    MatchWorld::place(v, s->global_position() + Vec3(1.0f, 0.0f, 0.0f));
    m->interact(v);
    // Pressing the button at an uncharged shrine changes nothing. The same press succeeds once the
    // charge is set, and it uses the charge up.
    EXPECT_EQ(v->carry, Carry::NONE) << "not charged yet";
    s->charged = true;
    m->interact(v);
    EXPECT_EQ(v->carry, Carry::SHARD);
    EXPECT_FALSE(s->charged);

    // A revive.
    Unit* priest = w.unit(2);
    priest->set_class(Cls::PRIEST, false);
    // Play is started before the kill, and the soul looked for below is the one the match leaves
    // behind itself, not one laid down by the helper.
    w.play();
    v->take_damage(1000.0f, nullptr);
    ASSERT_FALSE(v->alive);
    Pickup* soul = nullptr;
    // For a soul, cls holds the index of the fallen unit, not a class. The value 1 therefore means
    // the soul of unit 1, which is v.
    for (Pickup* p : m->pickups)
        if (p->kind == Pickup::Kind::SOUL && p->cls == 1) soul = p;
    ASSERT_NE(soul, nullptr);
    MatchWorld::place(priest, soul->global_position() + Vec3(1.0f, 0.0f, 0.0f));
    m->interact(priest);
    EXPECT_TRUE(v->alive);
    // A revived fighter returns with six tenths of its full health, for example 60 of 100, and the
    // priest's countdown starts at 8.
    EXPECT_NEAR(v->hp, 0.6f * v->max_hp, 1e-4f);
    EXPECT_FLOAT_EQ(priest->revive_cd, 8.0f);

    // The forge: the local player asks for the rune menu, a LAN client's fighter gets the tell, a bot
    // nothing.
    int menus = 0;
    m->rune_menu_requested.connect([&menus] { menus += 1; });
    Unit* client = w.unit(1);
    // A peer number on the unit marks it as steered from another machine. It reappears in the
    // message expected below, "5 runes".
    client->remote_peer = 5;
    // All three stand at the same forge and press the same button, so only who steers them makes
    // the difference. One menu and one message in total also prove that the bot caused neither.
    for (Unit* f : {u, client, priest}) {
        MatchWorld::place(f, w.forge(0) + Vec3(0.0f, 0.0f, -2.0f));
        m->interact(f);
    }
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(w.services.told, std::vector<std::string>{"5 runes"});
}

TEST(MatchInteract, TheCatapultFlingsOnceUntilReloaded) {
    InteractWorld w;
    Catapult* cat = w.catapult(0);
    Unit* a = w.unit(0);
    Unit* b = w.unit(1);
    // Both fighters are within reach from the start, on opposite sides. After the first fling b
    // still stands in the right place, so the cooldown alone is what stops it.
    MatchWorld::place(a, cat->global_position() + Vec3(1.0f, 0.0f, 0.0f));
    MatchWorld::place(b, cat->global_position() + Vec3(-1.0f, 0.0f, 0.0f));
    w.match->interact(a);
    EXPECT_TRUE(a->in_transit());
    EXPECT_FLOAT_EQ(cat->cooldown, Catapult::COOLDOWN);
    EXPECT_EQ(w.find(b).label, "Catapult reloading …");
    w.match->interact(b);
    EXPECT_FALSE(b->in_transit());
}

TEST(MatchInteract, ATinkerLeansALadderOnAWallAndItsTeamClimbsIt) {
    struct Row {
        // The number of wall columns a ladder has to cross. The landing is the first column behind
        // them: the wall stands in column 15, so one column gives 15 - 1 = 14 and three give 15 -
        // 3 = 12. Five are too many and give no spot.
        int thickness;
        bool spot;
        int landing_x; // the landing cell's column when there is a spot
    };
    // Team 1's tinker stands outside team 0's east wall, the column beyond which lies the castle floor.
    for (Row r : {Row{1, true, 14}, Row{3, true, 12}, Row{5, false, 0}}) {
        InteractWorld w;
        Match* m = w.match;
        const CellRect& castle = m->map->castle_rect[0];
        // The castle rectangle covers the floor only, so its position plus its size is the first
        // column beyond it, which is the wall. The check below makes sure of that before the rest
        // is built on it.
        const int wall_x = castle.position.x + castle.size.x; // the east wall column
        const plat::Vec2i outside(wall_x + 1, castle.position.y + 3);
        ASSERT_EQ(m->map->get_tile({wall_x, outside.y}), Defs::Tile::WALL);
        // Thickens the wall inwards, starting at k = 1 because the column at k = 0 is already
        // there. A thickness of 3 adds columns 14 and 13. The rows above and below are filled too,
        // so that no thinner wall lies right beside the tinker.
        for (int y = outside.y - 1; y <= outside.y + 1; ++y)
            for (int k = 1; k < r.thickness; ++k) m->map->set_tile({wall_x - k, y}, Defs::Tile::WALL);
        Unit* u = w.unit(3);
        u->set_class(Cls::TINKER, false);
        MatchWorld::place(u, m->map->to_world(outside));
        LadderSpot spot = m->ladder_spot(u);
        ASSERT_EQ(spot.found, r.spot) << r.thickness;
        if (!r.spot) {
            EXPECT_EQ(w.find(u).kind, Kind::NONE) << r.thickness;
            continue;
        }
        // The outer end is the cell the tinker stands on and the inner end is the landing cell,
        // both in the same row.
        EXPECT_EQ(MapData::to_cell(spot.out), outside);
        EXPECT_EQ(MapData::to_cell(spot.in), plat::Vec2i(r.landing_x, outside.y));

        TeamState& ts = *m->teams[1];
        // A ladder costs 2 wood. With 1 the button only hints; with 5 it builds and leaves 5 - 2 =
        // 3.
        ts.wood = 1;
        EXPECT_EQ(w.find(u).label, "Not enough wood for a ladder");
        ts.wood = 5;
        Interaction it = w.find(u);
        ASSERT_EQ(it.kind, Kind::BUILD_LADDER);
        EXPECT_EQ(it.label, "Build a ladder (2 wood)");
        m->interact(u);
        ASSERT_EQ(m->ladders.size(), 1u);
        EXPECT_EQ(ts.wood, 3);
        EXPECT_EQ(w.said.back().text, "A ladder leans against the castle wall!");
        EXPECT_EQ(w.said.back().for_team, 1);
        // A second ladder on the same spot is not built; the one standing is climbed.
        m->build_ladder(u, spot);
        EXPECT_EQ(m->ladders.size(), 1u);
        EXPECT_EQ(ts.wood, 3);
        ASSERT_EQ(w.find(u).kind, Kind::LADDER);
        EXPECT_EQ(w.find(w.unit(0)).kind, Kind::NONE) << "another team never climbs it";
        m->interact(u);
        EXPECT_TRUE(u->in_transit());
        // A ladder serves only the team that built it: the same point gives the ladder for team 1
        // and null for team 0. The last check stands exactly 5 m away with a reach of 5 m and
        // finds nothing.
        EXPECT_EQ(m->nearest_ladder(1, spot.out, 1.0f), m->ladders[0].get());
        EXPECT_EQ(m->nearest_ladder(0, spot.out, 1.0f), nullptr);
        EXPECT_EQ(m->nearest_ladder(1, spot.out + Vec3(5.0f, 0.0f, 0.0f), 5.0f), nullptr) << "strict";
    }
}

TEST(MatchInteract, InsideTheEnemyCastleThereIsNoLadderSpot) {
    InteractWorld w;
    Unit* u = w.unit(3);
    u->set_class(Cls::TINKER, false);
    const CellRect& castle = w.match->map->castle_rect[0];
    // The last floor column before the same east wall, but on its inner side. A wall next to the
    // tinker is not enough; the ladder has to lead in from outside.
    MatchWorld::place(u,
                      w.match->map->to_world({castle.position.x + castle.size.x - 1, castle.position.y + 3}));
    EXPECT_FALSE(w.match->ladder_spot(u).found);
}

TEST(MatchInteract, TheDropButtonByWhatIsCarried) {
    InteractWorld w;
    Match* m = w.match;
    Unit* u = w.unit(0);
    MatchWorld::place(u, w.clear());
    // Dropped and built things land relative to the facing, so it is fixed here to make the
    // expected places below exact.
    u->facing = Vec3(1.0f, 0.0f, 0.0f);

    m->drop_action(u);
    EXPECT_EQ(m->pickups.size(), 0u) << "empty hands drop nothing";

    u->set_carry(Carry::SHARD);
    m->drop_action(u);
    EXPECT_EQ(u->carry, Carry::NONE);
    ASSERT_EQ(m->pickups.size(), 1u);
    EXPECT_EQ(m->pickups[0]->kind, Pickup::Kind::SHARD);
    // A shard is put down as a pickup one metre ahead, where it can be picked up again. Wood in
    // the hands of a fighter who is no tinker is simply lost in a puff.
    EXPECT_NEAR(plat::flat_dist(m->pickups[0]->global_position(), w.clear() + Vec3(1.0f, 0.0f, 0.0f)), 0.0f,
                1e-3f);

    // Empties the recorded effects, so the single puff counted below belongs to this drop alone.
    w.services.clear();
    u->set_carry(Carry::LOG);
    m->drop_action(u);
    EXPECT_EQ(u->carry, Carry::NONE);
    EXPECT_EQ(w.services.count_fx("puff"), 1);
    EXPECT_TRUE(m->barricades.empty()) << "only a tinker builds";

    u->set_class(Cls::TINKER, false);
    u->set_carry(Carry::LOG);
    m->drop_action(u);
    EXPECT_EQ(u->carry, Carry::NONE);
    ASSERT_EQ(m->barricades.size(), 1u);
    // A barricade goes 1.7 m ahead, further than a dropped shard, and turns with its builder. The
    // angle is taken from x over z, so facing +x gives atan2(1, 0), a quarter turn.
    EXPECT_NEAR(plat::flat_dist(m->barricades[0]->global_position(), w.clear() + Vec3(1.7f, 0.0f, 0.0f)),
                0.0f, 1e-3f);
    EXPECT_NEAR(m->barricades[0]->rotation().y, std::atan2(1.0f, 0.0f), 1e-5f);
    EXPECT_EQ(w.services.count_sound("repair"), 1);
    EXPECT_EQ(u->pose, Unit::Pose::SWING);

    // The interact button places too: ore lays a mine.
    u->set_carry(Carry::ORE);
    // Turns away from the barricade just built, so the mine is laid on a different patch of
    // ground.
    u->facing = Vec3(0.0f, 0.0f, 1.0f);
    m->interact(u);
    EXPECT_EQ(u->carry, Carry::NONE);
    ASSERT_EQ(m->mines.size(), 1u);
    EXPECT_EQ(m->mines[0]->owner_unit.get(), u);
}

TEST(MatchInteract, TheSixthBarricadeAndTheSeventhMinePushOutTheTeamsOldest) {
    InteractWorld w;
    Match* m = w.match;
    Unit* a = w.unit(0);
    Unit* e = w.unit(3);
    a->set_class(Cls::TINKER, false);
    e->set_class(Cls::TINKER, false);
    MatchWorld::place(a, w.clear());
    MatchWorld::place(e, w.clear() + Vec3(0.0f, 0.0f, 2.0f));
    e->set_carry(Carry::LOG);
    // The enemy's barricade goes up first and becomes the oldest in the list. If the limit were
    // counted over both teams, this one would be pushed out instead of team 0's.
    ASSERT_TRUE(m->place_structure(e));
    std::vector<int> ids;
    // One more than the limit. The tinker does not move between builds, so its barricades share
    // one spot, and standing on each other is no reason for a refusal.
    for (int i = 0; i < Match::MAX_BARRICADES + 1; ++i) {
        a->set_carry(Carry::LOG);
        ASSERT_TRUE(m->place_structure(a));
        // The ids are kept, not pointers, because the first barricade will be gone when they are
        // compared. They must also rise with each build.
        ids.push_back(m->barricades.back()->net_id);
    }
    EXPECT_EQ(w.standing(m->barricades, 0), Match::MAX_BARRICADES);
    EXPECT_EQ(w.standing(m->barricades, 1), 1) << "another team's barricades do not count";
    for (const auto& b : m->barricades) EXPECT_NE(b->net_id, ids[0]) << "the oldest went";
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
    EXPECT_EQ(w.said.back().for_team, 0);
    EXPECT_NE(w.said.back().text.find(a->display_name), std::string::npos);
    // The bots look for the first barricade of another team strictly within 2.5 m.
    Barricade* oldest = m->barricades[1].get(); // the first of team 0's, after team 1's own
    ASSERT_EQ(oldest->team, 0);
    // The fighter's own barricades stand only 1.7 m away and are passed over, since only another
    // team's count. For the enemy beside them 2.4 m is close enough and exactly 2.5 m is not.
    EXPECT_EQ(m->barricade_ahead(a), nullptr) << "team 1's stands 3.7 m away";
    MatchWorld::place(e, oldest->global_position() + Vec3(2.4f, 0.0f, 0.0f));
    EXPECT_EQ(m->barricade_ahead(e), oldest);
    MatchWorld::place(e, oldest->global_position() + Vec3(2.5f, 0.0f, 0.0f));
    EXPECT_EQ(m->barricade_ahead(e), nullptr);

    Mine* first = nullptr;
    for (int i = 0; i < Match::MAX_MINES + 1; ++i) {
        a->set_carry(Carry::ORE);
        ASSERT_TRUE(m->place_structure(a));
        // Remembered only to be compared with what is left at the end; the first mine no longer
        // stands by then, so the pointer must not be followed.
        if (!first) first = m->mines.back().get();
        EXPECT_EQ(m->mines.back()->owner_unit.get(), a);
    }
    EXPECT_EQ(w.standing(m->mines, 0), Match::MAX_MINES);
    for (const auto& mn : m->mines) EXPECT_NE(mn.get(), first);
}

TEST(MatchInteract, NothingIsPlacedInACastleOrOnBlockedGround) {
    struct Row {
        const char* what;
        std::function<Vec3(InteractWorld&)> at; // where the tinker stands, facing +x
    };
    for (const Row& r :
         {Row{"in the own castle", [](InteractWorld& w) { return w.forge(0) + Vec3(0.0f, 0.0f, -2.0f); }},
          Row{"in the enemy castle", [](InteractWorld& w) { return w.forge(1) + Vec3(0.0f, 0.0f, -2.0f); }},
          Row{"before the castle wall", [](InteractWorld& w) {
                  const CellRect& c = w.match->map->castle_rect[0];
                  // Two columns to the left of the castle floor, so a tinker facing +x looks
                  // straight at the wall and the place ahead of it is blocked.
                  return w.match->map->to_world({c.position.x - 2, c.position.y + 3});
              }}}) {
        InteractWorld w;
        Unit* u = w.unit(0);
        u->set_class(Cls::TINKER, false);
        u->set_carry(Carry::ORE);
        MatchWorld::place(u, r.at(w));
        u->facing = Vec3(1.0f, 0.0f, 0.0f);
        // A refused placement must leave the load in the hands and tell the player why. Taking the
        // ore before testing the ground would lose it for nothing.
        EXPECT_FALSE(w.match->place_structure(u)) << r.what;
        EXPECT_EQ(u->carry, Carry::ORE) << r.what;
        EXPECT_TRUE(w.match->mines.empty()) << r.what;
        ASSERT_FALSE(w.services.texts.empty()) << r.what;
        EXPECT_EQ(w.services.texts.back().message, "Not possible here") << r.what;
        // The drop button then lets the load go.
        w.match->drop_action(u);
        EXPECT_EQ(u->carry, Carry::NONE) << r.what;
        EXPECT_TRUE(w.match->mines.empty()) << r.what;
    }
}

// The thrower (unit 0) passes along +x; team mates stand where the row says.
TEST(MatchInteract, APassGoesToTheBestTeamMateWithinRangeAndAngle) {
    // Where a team mate stands as seen from the thrower. Zero degrees is straight along the aim,
    // and positive angles turn towards +z.
    struct Mate {
        float dist;
        float angle_deg;
    };
    struct Row {
        const char* what;
        std::vector<Mate> mates;
        int catcher; // index into mates, -1: the egg lands 8 m ahead
    };
    // The rows bracket the limits: at least 1.5 m, at most 11 m, and about 50 degrees to either
    // side. In the last row the mate at 3 m is nearer but 10 degrees off, and the one at 4 m
    // straight ahead wins, so ten degrees must weigh more than the metre saved.
    const std::vector<Row> rows = {
        {"nobody", {}, -1},
        {"too close", {{1.4f, 0.0f}}, -1},
        {"at 1.5 m", {{1.5f, 0.0f}}, 0},
        {"at 11 m", {{11.0f, 0.0f}}, 0},
        {"beyond 11 m", {{11.2f, 0.0f}}, -1},
        {"49 degrees off", {{4.0f, 49.0f}}, 0},
        {"51 degrees off", {{4.0f, -51.0f}}, -1},
        {"the lower angle plus distance", {{3.0f, 10.0f}, {4.0f, 0.0f}}, 1},
    };
    for (const Row& r : rows) {
        InteractWorld w(3);
        Match* m = w.match;
        Unit* thrower = w.unit(0);
        w.egg(1)->take(thrower);
        const Vec3 from = w.clear() + Vec3(-6.0f, 0.0f, 1.0f);
        MatchWorld::place(thrower, from);
        // The throw follows the aim, so this sets its direction; nothing here sets the facing.
        thrower->aim_dir = Vec3(1.0f, 0.0f, 0.0f);
        for (size_t i = 0; i < r.mates.size(); ++i) {
            float a = glm::radians(r.mates[i].angle_deg);
            // Mate i is unit i + 1 because unit 0 throws. Team mates the row does not mention stay
            // parked and must not be reached by the pass.
            MatchWorld::place(w.unit(int(i) + 1),
                              from + Vec3(std::cos(a), 0.0f, std::sin(a)) * r.mates[i].dist);
        }
        w.step(); // the egg rides over its carrier
        ASSERT_EQ(w.find(thrower).kind, Kind::PASS);
        m->interact(thrower);
        EXPECT_EQ(thrower->carry, Carry::NONE) << r.what;
        EXPECT_EQ(w.egg(1)->state, Egg::State::FLYING) << r.what;
        // Sixty steps are enough for the egg to come down, either in a catcher's hands or on the
        // ground.
        w.step(60);
        if (r.catcher < 0) {
            EXPECT_EQ(w.egg(1)->state, Egg::State::DROPPED) << r.what;
            // Without a catcher the egg flies 8 m along the aim. The tolerance leaves room for the
            // way it lands.
            EXPECT_NEAR(plat::flat_dist(w.egg(1)->global_position(), from + Vec3(8.0f, 0.0f, 0.0f)), 0.0f,
                        0.3f)
                << r.what;
        } else {
            EXPECT_EQ(w.egg(1)->carrier, w.unit(r.catcher + 1)) << r.what;
        }
    }
}

TEST(MatchInteract, APassLeadsARunningTeamMateByFourTenthsOfASecond) {
    InteractWorld w(2);
    Unit* thrower = w.unit(0);
    Unit* mate = w.unit(1);
    w.egg(1)->take(thrower);
    const Vec3 from = w.clear() + Vec3(-6.0f, 0.0f, 1.0f);
    MatchWorld::place(thrower, from);
    MatchWorld::place(mate, from + Vec3(5.0f, 0.0f, 0.0f));
    thrower->aim_dir = Vec3(1.0f, 0.0f, 0.0f);
    w.step();
    // The speed is set after the last step and directly before the throw, so the throw reads it
    // unchanged. At 6 m/s a lead of 0.4 seconds is 2.4 m, which is the z offset expected below.
    mate->set_velocity(Vec3(0.0f, 0.0f, 6.0f));
    // With the egg in hand the drop button throws it as well, by the same rules as the interact
    // button.
    w.match->drop_action(thrower);
    w.step(60);
    // Nobody stands where the mate was heading, so the egg lies there.
    EXPECT_EQ(w.egg(1)->state, Egg::State::DROPPED);
    EXPECT_NEAR(plat::flat_dist(w.egg(1)->global_position(), from + Vec3(5.0f, 0.0f, 2.4f)), 0.0f, 0.3f);
}

TEST(MatchInteract, CarvingARuneAtTheForge) {
    using Rune = Defs::Rune;
    InteractWorld w;
    Match* m = w.match;
    Unit* player = m->player;
    Unit* bot = w.unit(1);
    TeamState& ts = *m->teams[0];
    ts.wood = 10;
    ts.ore = 10;
    // Carving no rune is refused even though the team can pay and the egg is at home.
    EXPECT_FALSE(m->inscribe_rune(0, Rune::NONE, player));

    // Away from home: only the player is told.
    w.egg(0)->take(w.unit(3));
    EXPECT_FALSE(m->inscribe_rune(0, Rune::STONE, bot));
    EXPECT_TRUE(w.services.texts.empty());
    EXPECT_FALSE(m->inscribe_rune(0, Rune::STONE, player));
    ASSERT_EQ(w.services.texts.size(), 1u);
    EXPECT_EQ(w.services.texts.back().message, "The egg is not in its nest!");
    w.egg(0)->return_home(nullptr);

    w.services.clear();
    ASSERT_TRUE(m->inscribe_rune(0, Rune::STONE, player));
    EXPECT_EQ(w.egg(0)->rune, Rune::STONE);
    // The stone rune costs 4 wood and 4 ore: 10 - 4 = 6 of each. The refused attempts before it
    // must not have cost anything, or this would come out lower.
    EXPECT_EQ(ts.wood, 6);
    EXPECT_EQ(ts.ore, 6);
    EXPECT_EQ(ts.runes_carved, 1);
    EXPECT_EQ(w.egg(0)->runes_used, 1);
    EXPECT_EQ(w.services.count_sound("upgrade"), 1) << "the forge strikes";
    EXPECT_EQ(w.services.count_fx("ring"), 1);
    EXPECT_EQ(w.said.back().text, "Azurehold carves a Stone Rune!");
    // A for_team of -1 names no single team, unlike the ladder and barricade messages, which go to
    // one side.
    EXPECT_EQ(w.said.back().for_team, -1);

    // The same rune again costs nothing; one the team cannot pay for tells the player.
    EXPECT_FALSE(m->inscribe_rune(0, Rune::STONE, player));
    EXPECT_EQ(ts.wood, 6);
    // Only the wood is taken away and 6 ore remain, so lacking one of the two is enough. The stone
    // rune must survive the failed attempt.
    ts.wood = 0;
    EXPECT_FALSE(m->inscribe_rune(0, Rune::FIRE, player));
    EXPECT_EQ(w.egg(0)->rune, Rune::STONE);
    EXPECT_EQ(w.services.texts.back().message, "Not enough resources");
}

namespace {

// A LAN host's match: unit 0 is the host's own fighter, unit 1 is steered by peer 2 (team 0), unit 2 by
// peer 3 (team 1), unit 3 is a bot.
struct LanWorld : MatchWorld {
    // The false holds back the building of the match, which is then done by build() below. The LAN
    // settings and the roster have to be in place first, because the match is set up from them.
    LanWorld() : MatchWorld(config("meadow", 2), false) {
        services.lan = true;
        services.host = true;
        services.my_id = 1;
        // A roster row is team, name, seed and peer, in that order. Peer 0 stands for a bot and
        // peer 1 is the host itself.
        auto row = [](int team, const char* name, int seed, int peer) {
            return plat::Value(plat::Array{plat::Value(int64_t(team)), plat::Value(name),
                                           plat::Value(int64_t(seed)), plat::Value(int64_t(peer))});
        };
        services.roster = plat::Array{row(0, "Hanna", 11, 1), row(0, "Bruno", 12, 2), row(1, "Cara", 13, 3),
                                      row(1, "Moosbart", 14, 0)};
        build(config("meadow", 2));
        idle_bots();
    }
    Unit* unit(int i) const { return match->units[size_t(i)]; }
    plat::Vec3 forge(int t) const { return match->level->forges[size_t(t)]->global_position(); }
};

} // namespace

TEST(MatchInteract, AClientsActionsReachOnlyItsOwnLivingFighter) {
    LanWorld w;
    Match* m = w.match;
    ASSERT_TRUE(m->net_host);
    ASSERT_EQ(m->units.size(), 4u);
    Unit* bruno = w.unit(1);
    // A client's press does not act at once; it only sets the flag on its own fighter, and no
    // other unit's flags may change.
    m->remote_action(2, "interact", plat::Value());
    m->remote_action(2, "drop", plat::Value());
    EXPECT_TRUE(bruno->interact_pressed);
    EXPECT_TRUE(bruno->drop_pressed);
    for (Unit* u : {w.unit(0), w.unit(2), w.unit(3)}) EXPECT_FALSE(u->interact_pressed || u->drop_pressed);

    // A peer without a fighter, and a dead fighter, change nothing.
    bruno->interact_pressed = bruno->drop_pressed = false;
    // None of these steers a remote fighter: 0 is the bots' entry, 1 is the host, 4 is not in the
    // roster and -3 cannot be a peer. The flags were cleared just before, so a wrong match would
    // show.
    for (int peer : {0, 1, 4, -3}) m->remote_action(peer, "interact", plat::Value());
    for (Unit* u : m->units) EXPECT_FALSE(u->interact_pressed) << "peer without a fighter";
    bruno->take_damage(1000.0f, nullptr);
    m->remote_action(2, "interact", plat::Value());
    m->remote_action(2, "drop", plat::Value());
    EXPECT_FALSE(bruno->interact_pressed || bruno->drop_pressed);

    // The spawn choice is clamped to the outposts; a value that is no whole number is dropped.
    Unit* cara = w.unit(2);
    const int outposts = int(m->level->outposts.size());
    ASSERT_GE(outposts, 1);
    // Out-of-range numbers are pulled to the nearest allowed value: 7 becomes the last outpost and
    // -5 becomes -1. Values of another type are ignored, so the choice made before them stays.
    m->remote_action(3, "spawn", plat::Value(int64_t(7)));
    EXPECT_EQ(cara->spawn_pref, outposts - 1);
    m->remote_action(3, "spawn", plat::Value(2.5));
    m->remote_action(3, "spawn", plat::Value("1"));
    EXPECT_EQ(cara->spawn_pref, outposts - 1);
    m->remote_action(3, "spawn", plat::Value(int64_t(-5)));
    EXPECT_EQ(cara->spawn_pref, -1);

    // A shout is told to the shouter's team; anything but the three shouts is dropped.
    size_t said = w.said.size();
    m->remote_action(3, "shout", plat::Value("attack"));
    ASSERT_EQ(w.said.size(), said + 1);
    EXPECT_EQ(w.said.back().text, "Cara: Attack!");
    EXPECT_EQ(w.said.back().for_team, 1);
    EXPECT_EQ(m->teams[1]->director->command, TeamDirector::Command::ATTACK);
    // An unknown word, a number and an empty value: none may be announced or change the director's
    // standing command.
    for (const plat::Value& bad : {plat::Value("hello"), plat::Value(int64_t(1)), plat::Value()})
        m->remote_action(3, "shout", bad);
    EXPECT_EQ(w.said.size(), said + 1);
    EXPECT_EQ(m->teams[1]->director->command, TeamDirector::Command::ATTACK);

    // Unknown kinds and emotes out of range do nothing.
    w.services.clear();
    // The sounds and texts were cleared just before, so any trace would come from these four. The
    // valid emote after them must leave one, which shows that the silence was not a dead channel.
    m->remote_action(3, "teleport", plat::Value(plat::Array{}));
    m->remote_action(3, "emote", plat::Value(int64_t(99)));
    m->remote_action(3, "emote", plat::Value(int64_t(-1)));
    m->remote_action(3, "emote", plat::Value("0"));
    EXPECT_TRUE(w.services.texts.empty());
    EXPECT_TRUE(w.services.sounds.empty());
    m->remote_action(3, "emote", plat::Value(int64_t(0)));
    EXPECT_FALSE(w.services.sounds.empty() && w.services.texts.empty());
}

TEST(MatchInteract, AClientsRuneIsCheckedBeforeItIsCarved) {
    LanWorld w;
    Match* m = w.match;
    Unit* cara = w.unit(2);
    TeamState& ts = *m->teams[1];
    ts.wood = 20;
    ts.ore = 20;
    // Cara is alive, stands at her forge and her team can pay, so the value itself is the only
    // thing left to refuse.
    MatchWorld::place(cara, w.forge(1) + plat::Vec3(0.0f, 0.0f, -2.0f));
    // Numbers just outside the range on both sides, a fraction, text, an array and nothing at all.
    // The value 1 << 40 has only zeros in its low 32 bits, so cutting it down before the range
    // check would turn it into another number.
    const std::vector<plat::Value> malformed = {plat::Value(int64_t(0)),
                                                plat::Value(int64_t(6)),
                                                plat::Value(int64_t(-1)),
                                                plat::Value(int64_t(1) << 40),
                                                plat::Value(2.5),
                                                plat::Value("2"),
                                                plat::Value(plat::Array{plat::Value(int64_t(2))}),
                                                plat::Value()};
    for (const plat::Value& v : malformed) m->remote_action(3, "rune", v);
    m->remote_action(2, "rune", plat::Value(int64_t(2))); // Bruno is of team 0 and far from its forge
    EXPECT_EQ(m->eggs[1]->rune, Defs::Rune::NONE);
    EXPECT_EQ(m->eggs[0]->rune, Defs::Rune::NONE);
    EXPECT_EQ(ts.wood, 20);

    // Away from the forge, or dead at it, nothing is carved.
    MatchWorld::place(cara, w.forge(1) + plat::Vec3(0.0f, 0.0f, -2.7f));
    m->remote_action(3, "rune", plat::Value(int64_t(2)));
    EXPECT_EQ(m->eggs[1]->rune, Defs::Rune::NONE);
    MatchWorld::place(cara, w.forge(1) + plat::Vec3(0.0f, 0.0f, -2.0f));
    cara->take_damage(1000.0f, nullptr);
    m->remote_action(3, "rune", plat::Value(int64_t(2)));
    EXPECT_EQ(m->eggs[1]->rune, Defs::Rune::NONE);
    EXPECT_EQ(ts.wood, 20);

    cara->respawn(w.forge(1) + plat::Vec3(0.0f, 0.0f, -2.0f), true);
    MatchWorld::place(cara, w.forge(1) + plat::Vec3(0.0f, 0.0f, -2.0f));
    // The same value that was refused twice is now accepted, since she is alive and near again.
    // The exact cost is left open; the wood only has to drop.
    m->remote_action(3, "rune", plat::Value(int64_t(2)));
    EXPECT_EQ(m->eggs[1]->rune, Defs::Rune::FIRE);
    EXPECT_LT(ts.wood, 20);
}
