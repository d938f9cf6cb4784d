/*
 * Checks which aiming marks appear for a unit's class, charge and load, and how far they reach.
 * AimWorld puts an indicator for the player's unit into a match. The tests change the unit or its
 * kit directly and then advance the indicator by one frame, since it takes over the new state only
 * then. The match itself is not stepped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/aim_indicator.h"
#include "game/match_world.h"
#include "units/kits/class_kit.h"
#include "units/kits/tinker_kit.h"

using plat::Vec3;

namespace {

struct AimWorld {
    MatchWorld w{MatchWorld::config("meadow", 1)};
    Unit* me = nullptr;
    AimIndicator* aim = nullptr;
    AimWorld() {
        w.idle_bots();
        me = w.match->player;
        auto a = std::make_unique<AimIndicator>();
        a->unit = me;
        // The match owns the indicator from here on; `aim` is borrowed.
        aim = w.match->add_child(std::move(a));
    }
    void as(Defs::Cls cls, bool upgraded = false) { me->set_class(cls, upgraded); }
    void charge(float ratio) {
        // The ratio goes straight into the kit, so no attack has to be held for some time.
        me->kit->net_charge(ratio);
        aim->advance(1.0f / 60.0f);
    }
    // The radius of the fan from its scale.
    float fan_reach() const { return glm::length(aim->fan()->basis().x()); }
};

} // namespace

TEST(AimIndicator, ShapesAndReachPerClass) {
    struct Case {
        Defs::Cls cls;
        bool line;
        // Picks one of the two fan materials; it has no meaning for line kits, which have no fan.
        bool narrow;
    };
    const std::vector<Case> cases = {
        {Defs::Cls::SQUIRE, false, true}, {Defs::Cls::KNIGHT, false, true}, {Defs::Cls::TINKER, false, false},
        {Defs::Cls::ROGUE, false, false}, {Defs::Cls::SCOUT, true, false},  {Defs::Cls::MAGE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.cls));
        AimWorld a;
        a.as(c.cls);
        a.charge(0.0f);
        // At rest only the line kits show their faint lane.
        EXPECT_EQ(a.aim->lane()->is_visible(), c.line);
        EXPECT_FALSE(a.aim->fan()->is_visible());
        EXPECT_FALSE(a.aim->reticle()->is_visible());
        if (c.line) {
            EXPECT_NEAR(a.aim->lane_length(), AimIndicator::IDLE_LANE - AimIndicator::LANE_START, 1e-4);
        }
        a.charge(0.5f);
        // Asks the kit for its own ratio, so the expected reach follows what the kit stored.
        float reach = a.me->kit->aim_reach(a.me->kit->charge_ratio());
        if (c.line) {
            EXPECT_TRUE(a.aim->lane()->is_visible());
            EXPECT_TRUE(a.aim->reticle()->is_visible());
            // The lane is 0.45 shorter than the reach but at least 0.3 long: a reach of 4 gives
            // 3.55, a reach of 0.6 gives 0.3 rather than 0.15.
            EXPECT_NEAR(a.aim->lane_length(), std::max(0.3f, reach - 0.45f), 1e-4);
        } else {
            ASSERT_TRUE(a.aim->fan()->is_visible());
            EXPECT_NEAR(a.fan_reach(), reach, 1e-3);
            // Compares addresses: the fan must use this very material, not an equal one.
            EXPECT_EQ(a.aim->fan()->material_override().get(),
                      static_cast<const plat::Material*>(&a.aim->fan_material(c.narrow)));
        }
        // Full charge turns gold.
        a.charge(1.0f);
        const plat::ShaderMaterial& m = c.line ? a.aim->lane_material() : a.aim->fan_material(c.narrow);
        const auto* tint = m.uniforms.get("tint");
        ASSERT_NE(tint, nullptr);
        EXPECT_EQ(std::get<plat::Color>(*tint).to_hex(), "ffd25a");
    }
}

TEST(AimIndicator, CarryingHidesItAndATinkersBombShowsItsLanding) {
    AimWorld a;
    a.as(Defs::Cls::SCOUT);
    a.me->carry = Defs::Carry::LOG;
    // This charge would show a scout's lane and reticle if its hands were free.
    a.charge(0.5f);
    EXPECT_FALSE(a.aim->lane()->is_visible());
    a.me->carry = Defs::Carry::NONE;

    a.as(Defs::Cls::TINKER, true);
    auto* kit = dynamic_cast<TinkerKit*>(a.me->kit.get());
    ASSERT_NE(kit, nullptr);
    // Set directly in place of holding the bomb. The lane then appears although a tinker otherwise
    // aims with the fan.
    kit->bomb_hold = 0.5f;
    a.aim->advance(1.0f / 60.0f);
    EXPECT_TRUE(a.aim->target()->is_visible());
    EXPECT_TRUE(a.aim->lane()->is_visible());
    EXPECT_FALSE(a.aim->fan()->is_visible());
    EXPECT_FALSE(a.aim->reticle()->is_visible());
    EXPECT_NEAR(glm::length(a.aim->target()->basis().x()), 5.2f, 1e-3);
}
