#include "kit_world.h"

#include "units/kits/tinker_kit.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/resource_field.h"
#include "world/weapon_rack.h"

namespace kit_test {
namespace {

// The tinker's hammer works on the world through the sweep's fall-through to the structures: a blow that
// hits no fighter gathers from a tree, repairs the own gate or invests in the own rack.
class TinkerWorld : public KitWorld {
protected:
    void SetUp() override {
        KitWorld::SetUp();
        level = match->add_child(std::make_unique<Level>());
        match->level = level;
    }
    // The hammer, then the cooldown.
    void hammer() {
        press();
        step(ticks(0.6f));
    }
    Level* level = nullptr;
};

TEST_F(TinkerWorld, GathersALogOnTheThirdBlowAndCannotSwingWhileCarrying) {
    auto field = std::make_unique<ResourceField>();
    plat::Rng rng(7);
    field->add_tree(*map, plat::Vec2i(5, 6), rng); // about (11, 13)
    level->resources = level->add_child(std::move(field));
    Unit* tinker = fighter(0, Vec3(11, 0, 11.6f), Cls::TINKER);
    hammer();
    hammer();
    EXPECT_EQ(tinker->carry, Defs::Carry::NONE);
    hammer();
    EXPECT_EQ(tinker->carry, Defs::Carry::LOG);
    EXPECT_EQ(services.count_sound("chop"), 3);
    EXPECT_EQ(services.count_sound("pop"), 1);
    hammer(); // carrying: no swing at all
    EXPECT_EQ(services.count_sound("chop"), 3);
}

TEST_F(TinkerWorld, RepairsItsOwnGateWhereAKnightStrikesNothing) {
    auto g = std::make_unique<Gate>();
    g->arena = match;
    g->setup(0, {plat::Vec2i(5, 6), plat::Vec2i(5, 7)}); // x 10 to 12, z 12 to 16
    Gate* gate = level->add_child(std::move(g));
    level->gates.push_back(gate);
    gate->hp = 200.0f;
    match->teams[0]->add(5, 0);
    Unit* knight = fighter(0, Vec3(11, 0, 11), Cls::KNIGHT);
    hammer();
    EXPECT_FLOAT_EQ(gate->hp, 200.0f);
    knight->set_class(Cls::TINKER, false);
    hammer();
    EXPECT_GT(gate->hp, 200.0f);
}

TEST_F(TinkerWorld, InvestsInItsOwnRack) {
    auto r = std::make_unique<WeaponRack>();
    r->arena = match;
    r->setup(0, Cls::MAGE, Vec3(11, 0, 12.2f));
    WeaponRack* rack = level->add_child(std::move(r));
    level->racks[0].push_back({Cls::MAGE, rack});
    match->teams[0]->add(3, 3);
    fighter(0, Vec3(11, 0, 11), Cls::TINKER);
    hammer();
    hammer();
    EXPECT_EQ(rack->invested[0] + rack->invested[1], 2);
    EXPECT_EQ(match->teams[0]->wood + match->teams[0]->ore, 4);
}

} // namespace
} // namespace kit_test
