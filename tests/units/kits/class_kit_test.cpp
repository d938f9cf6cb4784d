#include "kit_world.h"

#include "units/kits/knight_kit.h"
#include "units/kits/mage_kit.h"
#include "units/kits/priest_kit.h"
#include "units/kits/rogue_kit.h"
#include "units/kits/scout_kit.h"
#include "units/kits/squire_kit.h"
#include "units/kits/tinker_kit.h"
#include "world/weapon_rack.h"

namespace kit_test {
namespace {

// Records which attacks the timing fires and on which tick.
class RecorderKit : public ClassKit {
public:
    explicit RecorderKit(float max = 0.9f, float quick_cd = 0.4f) : _max(max), _quick_cd(quick_cd) {}
    struct Fire {
        int tick;
        bool charged;
        float power;
    };
    std::vector<Fire> fired;
    int now = 0;

    float charge_max() const override { return _max; }
    void quick() override {
        cd = _quick_cd;
        fired.push_back({now, false, 0.0f});
    }
    void charged(float power) override { fired.push_back({now, true, power}); }

private:
    float _max;
    float _quick_cd;
};

class KitTiming : public KitWorld {
protected:
    void SetUp() override {
        KitWorld::SetUp();
        u = fighter(0, Vec3(10, 0, 10));
    }
    RecorderKit* install(float max = 0.9f, float quick_cd = 0.4f) {
        auto k = std::make_shared<RecorderKit>(max, quick_cd);
        k->unit = u;
        u->kit = k;
        return k.get();
    }
    // Steps one tick and counts it on the recorder.
    void tick(RecorderKit* k, int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++k->now;
            step();
        }
    }
    Unit* u = nullptr;
};

TEST_F(KitWorld, CreateGivesEachClassItsKit) {
    struct Row {
        Cls cls;
        bool upgraded;
        const char* type;
        float charge_max;
        float attack_range;
        bool has_special;
        float special_max;
    };
    const Row rows[] = {
        {Cls::SQUIRE, false, "squire", 0.7f, 1.4f, false, 0.0f},
        {Cls::TINKER, false, "tinker", 0.85f, 1.6f, false, 5.0f},
        {Cls::TINKER, true, "tinker", 0.85f, 1.6f, true, 5.0f},
        {Cls::KNIGHT, false, "knight", 1.0f, 1.8f, true, 0.0f},
        {Cls::SCOUT, false, "scout", 1.1f, 13.0f, true, 4.0f},
        {Cls::MAGE, false, "mage", 1.2f, 10.0f, true, 7.0f},
        {Cls::MAGE, true, "mage", 1.2f, 10.0f, true, 8.0f},
        {Cls::PRIEST, false, "priest", 0.9f, 7.0f, true, 9.0f},
        {Cls::ROGUE, false, "rogue", 0.8f, 1.5f, true, 13.0f},
    };
    Unit* u = add(0, Vec3(5, 0, 5));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        u->set_class(r.cls, r.upgraded);
        ClassKit* k = u->kit.get();
        ASSERT_NE(k, nullptr);
        std::string type = dynamic_cast<SquireKit*>(k)   ? "squire"
                           : dynamic_cast<TinkerKit*>(k) ? "tinker"
                           : dynamic_cast<KnightKit*>(k) ? "knight"
                           : dynamic_cast<ScoutKit*>(k)  ? "scout"
                           : dynamic_cast<MageKit*>(k)   ? "mage"
                           : dynamic_cast<PriestKit*>(k) ? "priest"
                           : dynamic_cast<RogueKit*>(k)  ? "rogue"
                                                         : "?";
        EXPECT_EQ(type, r.type);
        EXPECT_EQ(k->unit, u);
        EXPECT_FLOAT_EQ(k->charge_max(), r.charge_max);
        EXPECT_FLOAT_EQ(k->attack_range(), r.attack_range);
        EXPECT_EQ(k->has_special, r.has_special);
        EXPECT_FLOAT_EQ(k->special_max, r.special_max);
        // A fresh kit starts with everything ready; a knight's shield has no cooldown at all.
        EXPECT_FLOAT_EQ(k->special_ready(), r.has_special ? 1.0f : 0.0f);
    }
}

TEST_F(KitTiming, TapFiresQuickOnThePressTick) {
    RecorderKit* k = install();
    hands->primary = true;
    tick(k);
    ASSERT_EQ(k->fired.size(), 1u);
    EXPECT_FALSE(k->fired[0].charged);
    EXPECT_EQ(k->fired[0].tick, 1);
    // A tap (0.05 s) releases long before the hold turns into a charge: nothing more fires.
    tick(k, ticks(0.05f) - 1);
    hands->primary = false;
    tick(k, 30);
    EXPECT_EQ(k->fired.size(), 1u);
}

TEST_F(KitTiming, PressDuringCooldownFiresWhenItEnds) {
    RecorderKit* k = install(0.9f, 0.4f);
    press(); // the first quick starts a 0.4 s cooldown
    k->now = 0;
    k->fired.clear();
    hands->primary = true;
    tick(k, 1 + ticks(0.1f));
    hands->primary = false;
    EXPECT_TRUE(k->fired.empty());
    tick(k, 30);
    ASSERT_EQ(k->fired.size(), 1u);
    EXPECT_FALSE(k->fired[0].charged);
    // Two ticks went by before this press; the rest of the 0.4 s cooldown passes here.
    EXPECT_NEAR(float(k->fired[0].tick), float(ticks(0.4f) - 1), 1.0f);
}

TEST_F(KitTiming, HoldingThroughTheCooldownDropsTheWaitingQuick) {
    RecorderKit* k = install(0.9f, 2.0f);
    press();
    k->fired.clear();
    hands->primary = true;
    tick(k, 1 + ticks(0.5f));
    hands->primary = false;
    tick(k, ticks(2.0f));
    ASSERT_EQ(k->fired.size(), 1u);
    EXPECT_TRUE(k->fired[0].charged);
}

TEST_F(KitTiming, HoldFiresQuickThenChargedAtRelease) {
    RecorderKit* k = install(1.0f);
    hands->primary = true;
    tick(k, ticks(1.0f)); // the hold counts from the press tick: 60 ticks are the full second
    EXPECT_GT(k->charge_ratio(), 0.99f);
    hands->primary = false;
    tick(k);
    ASSERT_EQ(k->fired.size(), 2u);
    EXPECT_FALSE(k->fired[0].charged);
    EXPECT_TRUE(k->fired[1].charged);
    EXPECT_FLOAT_EQ(k->fired[1].power, 1.0f);
    EXPECT_FALSE(k->charging);
    // The full-charge cue played once.
    EXPECT_EQ(services.count_sound("charge_ready"), 1);
}

TEST_F(KitTiming, ChargeStartsAtHold) {
    // Ticks held, the press tick included: one short of HOLD gives no charge, reaching it fires charged (0).
    RecorderKit* k = install(1.0f);
    int at_hold = int(std::ceil(ClassKit::HOLD / DT - 1e-3f));
    press(at_hold - 1);
    ASSERT_EQ(k->fired.size(), 1u);
    EXPECT_FALSE(k->fired[0].charged);
    k->fired.clear();
    step(30);
    press(at_hold);
    ASSERT_EQ(k->fired.size(), 2u);
    EXPECT_TRUE(k->fired[1].charged);
    EXPECT_NEAR(k->fired[1].power, 0.0f, DT / (1.0f - ClassKit::HOLD) + 1e-4f);
}

TEST_F(KitTiming, WindupPoseOnlyOnceTheCooldownIsOver) {
    RecorderKit* k = install(1.0f, 2.0f);
    press();
    hands->primary = true;
    tick(k, 1 + ticks(0.5f));
    EXPECT_GT(k->charge_ratio(), 0.0f);
    EXPECT_NE(u->pose, Unit::Pose::WINDUP);
    k->cd = 0.0f;
    tick(k);
    EXPECT_EQ(u->pose, Unit::Pose::WINDUP);
    EXPECT_FLOAT_EQ(u->pose_amount, k->charge_ratio());
}

TEST_F(KitTiming, StunnedWhileChargingFiresNothing) {
    RecorderKit* k = install(1.0f);
    hands->primary = true;
    tick(k, 1 + ticks(0.6f));
    ASSERT_EQ(k->fired.size(), 1u); // the press's quick
    u->stun(0.3f);
    tick(k, ticks(0.5f));
    hands->primary = false;
    tick(k, 30);
    EXPECT_EQ(k->fired.size(), 1u);
    EXPECT_FALSE(k->charging);
}

TEST_F(KitTiming, NetChargeRebuildsTheRatio) {
    RecorderKit* k = install(1.2f);
    for (float r : {0.0f, 0.25f, 0.5f, 1.0f}) {
        k->net_charge(r);
        EXPECT_EQ(k->charging, r > 0.0f);
        EXPECT_NEAR(k->charge_ratio(), r, 1e-3f);
    }
    k->net_charge(std::nanf(""));
    EXPECT_FALSE(k->charging);
}

// The bots press as a controller does: the hold lasts HOLD + 0.03 + power × (charge_max − HOLD) seconds,
// counted down tick by tick; the charged attack must come out at about the wanted power.
TEST_F(KitTiming, BotHoldLengthsHitTheWantedPower) {
    const Cls charging_classes[] = {Cls::SQUIRE, Cls::TINKER, Cls::KNIGHT, Cls::SCOUT, Cls::MAGE, Cls::ROGUE};
    for (Cls cls : charging_classes) {
        float max = ClassKit::create(cls, u)->charge_max();
        for (float want : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "class " << int(cls) << " power " << want);
            RecorderKit* k = install(max);
            float hold = ClassKit::HOLD + 0.03f + want * (max - ClassKit::HOLD);
            hands->primary = true;
            tick(k); // the press tick
            for (;;) {
                hold -= DT;
                hands->primary = hold > 0.0f;
                tick(k);
                if (!hands->primary) break;
            }
            ASSERT_EQ(k->fired.size(), 2u);
            ASSERT_TRUE(k->fired[1].charged);
            float got = k->fired[1].power;
            EXPECT_GE(got, want);
            // The hold's margin and the last partial tick add a little on top.
            EXPECT_LE(got, std::min(1.0f, want + (0.03f + DT) / (max - ClassKit::HOLD) + 1e-4f));
            step(60);
        }
    }
}

TEST_F(KitTiming, KitReplacedByItsOwnAttackFinishesSafely) {
    // A blow that completes an upgrade replaces the striking fighter's kit while the old one is on the
    // stack; the old kit finishes its call without touching freed memory and then does nothing more.
    struct Upgrader : RecorderKit {
        void quick() override {
            RecorderKit::quick();
            unit->refresh_upgrade(true);
            cd = 0.5f; // writes to the old kit, which must still be alive
        }
    };
    auto k = std::make_shared<Upgrader>();
    k->unit = u;
    std::weak_ptr<ClassKit> old = k;
    u->kit = std::move(k);
    hands->primary = true;
    step();
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(u->upgraded);
    EXPECT_NE(dynamic_cast<SquireKit*>(u->kit.get()), nullptr);
    hands->primary = false;
    step(5);
}

// Stands for the rack the hammer lands on: taking the blow invests in the real rack, which completes the
// upgrade and gives the striking tinker its new kit while the old kit's sweep is still walking the list.
class RackInTheWay : public Dummy {
public:
    WeaponRack* rack = nullptr;
    void take_damage(float amount, Combatant* src, Vec3 dir = Vec3(0.0f), float knock = 0.0f,
                     Rune element = Rune::NONE) override {
        Dummy::take_damage(amount, src, dir, knock, element);
        rack->on_struck(dynamic_cast<Unit*>(src), amount);
    }
};

TEST_F(KitWorld, HammerBlowThatCompletesTheRackUpgradeReplacesTheTinkersKitMidSwing) {
    Unit* tinker = fighter(0, Vec3(10, 0, 10), Cls::TINKER);
    auto r = std::make_unique<WeaponRack>();
    r->arena = match;
    r->setup(0, Cls::TINKER, Vec3(20, 0, 20));
    WeaponRack* rack = match->add_child(std::move(r));
    rack->invested = {4, 3};
    match->teams[0]->add(0, 1);
    RackInTheWay* first = add<RackInTheWay>(1, Vec3(10, 0, 11.2f), Cls::KNIGHT);
    first->rack = rack;
    Dummy* second = dummy(1, Vec3(10.4f, 0, 11.2f));
    std::weak_ptr<ClassKit> old = tinker->kit;
    press();
    EXPECT_TRUE(rack->is_upgraded());
    EXPECT_TRUE(tinker->upgraded);
    EXPECT_TRUE(old.expired());
    ASSERT_NE(kit<TinkerKit>(tinker), nullptr);
    EXPECT_TRUE(tinker->kit->has_special); // the upgraded tinker throws bombs
    // The old kit's sweep went on to the next combatant.
    EXPECT_EQ(first->blows.size(), 1u);
    EXPECT_EQ(second->blows.size(), 1u);
    step(ticks(1.0f));
    press();
    EXPECT_EQ(second->blows.size(), 2u);
}

} // namespace
} // namespace kit_test
