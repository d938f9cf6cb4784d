/*
 * Calls CharModel's setters and animate() in sequence on one model and reads the state back, so
 * each block starts from what the previous one left. Timed effects advance only through animate(),
 * whose last argument freezes the figure.
 */
#include "art/char_model.h"

#include <gtest/gtest.h>

TEST(CharModel, StandInFollowsTheFiguresCalls) {
    CharModel m;
    m.build(2, 12345u, 4);
    EXPECT_EQ(m.team(), 2);
    EXPECT_EQ(m.skin(), 4);
    m.set_class(Defs::Cls::MAGE, true);
    EXPECT_EQ(m.cls(), Defs::Cls::MAGE);
    EXPECT_TRUE(m.upgraded());

    m.flash();
    EXPECT_TRUE(m.is_flashing());
    // Five frames are 0.083 s, still under 0.09; the sixth makes 0.1 s and ends the flash.
    for (int i = 0; i < 5; ++i) m.animate(1.0f / 60.0f, 0.0f, CharModel::Pose::IDLE, 0.0f, false);
    EXPECT_TRUE(m.is_flashing());
    m.animate(1.0f / 60.0f, 0.0f, CharModel::Pose::IDLE, 0.0f, false);
    EXPECT_FALSE(m.is_flashing()) << "a flash lasts 0.09 s";

    m.squash(0.25f);
    for (int i = 0; i < 60; ++i) m.animate(1.0f / 60.0f, 1.0f, CharModel::Pose::SWING, 0.5f, false);
    EXPECT_NEAR(m.squash_amount(), 0.0f, 1e-3f);
    m.squash(0.25f);
    m.animate(1.0f / 60.0f, 0.0f, CharModel::Pose::IDLE, 0.0f, true);
    EXPECT_FLOAT_EQ(m.squash_amount(), 0.25f) << "frozen figures stop all animation";
    EXPECT_TRUE(m.shows_ice());
    m.animate(1.0f / 60.0f, 0.0f, CharModel::Pose::IDLE, 0.0f, false);
    EXPECT_FALSE(m.shows_ice());

    m.set_chicken(true);
    // Set twice but cleared once below: this is a flag, not a count.
    m.set_chicken(true);
    EXPECT_TRUE(m.is_chicken());
    m.set_class(Defs::Cls::KNIGHT, false);
    EXPECT_TRUE(m.is_chicken()) << "a chicken stays a chicken through a class change";
    m.set_chicken(false);
    EXPECT_FALSE(m.is_chicken());

    for (Defs::Carry c :
         {Defs::Carry::LOG, Defs::Carry::ORE, Defs::Carry::SHARD, Defs::Carry::EGG, Defs::Carry::NONE}) {
        m.set_carry_prop(c);
        EXPECT_EQ(m.carry_prop(), c);
        // EGG follows SHARD, so the old prop must be gone as soon as set_carry_prop returns. The
        // egg is remembered but gets no CarryProp child.
        EXPECT_EQ(m.find_child("CarryProp", false) != nullptr,
                  c != Defs::Carry::EGG && c != Defs::Carry::NONE);
    }
    m.set_ghost(0.6f);
    EXPECT_FLOAT_EQ(m.ghost_fade(), 0.6f);
    // Values above 1 are clamped to 1.
    m.set_ghost(3.0f);
    EXPECT_FLOAT_EQ(m.ghost_fade(), 1.0f);
}
