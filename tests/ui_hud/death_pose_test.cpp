#include <gtest/gtest.h>

#include "hud_world.h"
#include "platform/scene/animation_player.h"
#include "units/corpse.h"
#include "world/level.h"

// In a played match with a display, a fallen fighter's body plays its death clip from the start at the
// normal speed, whatever its living figure's players were doing.
TEST(DeathPose, TheBodyOfAFallenFighterPlaysItsDeathClip) {
    HudWorld w(HudWorld::config("meadow"));
    w.services.no_display = false;
    w.play();
    w.seconds(1.0);
    Unit* victim = nullptr;
    for (Unit* u : w.match->units)
        if (!u->is_player && u->team != w.match->player_team && u->model) victim = u;
    ASSERT_NE(victim, nullptr);
    // The figure's own players stand still or run at odd speeds while it lives.
    auto* living = victim->model->find_child_of_type<plat::AnimationPlayer>();
    ASSERT_NE(living, nullptr);
    living->set_active(false);
    living->set_speed_scale(0.0f);
    victim->invuln = 0.0f;
    victim->take_damage(10000.0f, nullptr);
    ASSERT_FALSE(victim->alive);
    Corpse* body = nullptr;
    for (plat::Node* n : w.match->level->actors->children())
        if (auto* c = dynamic_cast<Corpse*>(n)) body = c;
    ASSERT_NE(body, nullptr);
    auto* player = dynamic_cast<plat::AnimationPlayer*>(body->find_child("AnimationPlayer"));
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->is_active());
    EXPECT_EQ(player->speed_scale(), 1.0f);
    EXPECT_EQ(player->current_animation(), "Death_A");
    float before = player->current_animation_position();
    w.frames(12);
    EXPECT_NEAR(player->current_animation_position() - before, 0.2f, 0.05f);
}
