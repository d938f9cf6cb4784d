/*
 * Gives a support bot its move for the tick: reviving comes before healing, and both work by
 * steering the unit or setting its inputs. A true result means one of the two jobs was found;
 * false means there was neither a soul to fetch nor a wounded ally near enough.
 */
#include "ai/ai_brain.h"

#include "game/match.h"
#include "units/kits/class_kit.h"
#include "units/kits/priest_kit.h"
#include "units/unit.h"
#include "world/pickup.h"

#include <cmath>
#include <limits>

using plat::Vec3;

bool AIBrain::_priest_support(float delta) {
    Match* mm = m();
    Vec3 pos = u->global_position();
    // In reaper mode only even seeds go for souls: seed 4 may, seed 7 goes straight to healing.
    bool may_revive = !mm->is_reaper() || u->seed_value % 2u == 0u;
    if (u->revive_cd <= 0.0f && may_revive) {
        Pickup* soul = nullptr;
        // The starting value is also the search radius, so a soul 14 or more away is ignored.
        float best = 14.0f;
        for (Pickup* p : mm->pickups) {
            if (p->kind != Pickup::Kind::SOUL || p->team != u->team) continue;
            float d = plat::flat_dist(p->global_position(), pos);
            if (d < best) {
                best = d;
                soul = p;
            }
        }
        if (soul) {
            if (_offered(Interaction::Kind::REVIVE))
                u->interact_pressed = true;
            else
                _move_along(soul->global_position(), delta);
            return true;
        }
    }
    Unit* ally = nullptr;
    float best_score = std::numeric_limits<float>::infinity();
    float ally_d = 0.0f;
    for (Unit* o : mm->units) {
        if (o == u || o->team != u->team || !o->alive || o->hp_ratio() > 0.85f) continue;
        float d = plat::flat_dist(o->global_position(), pos);
        if (d >= 12.0f) continue;
        // The lowest score wins: an ally at half health 10 away scores 8, one at 0.8 health 2 away
        // scores 8.6.
        float score = o->hp_ratio() * 10.0f + d * 0.3f;
        if (score < best_score) {
            best_score = score;
            ally = o;
            ally_d = d;
        }
    }
    if (!ally) return false;
    // Closing to 2 inside the range leaves slack for an ally that moves off.
    if (ally_d > PriestKit::BEAM_RANGE - 2.0f) {
        _move_along(ally->global_position(), delta);
    } else if (ally_d > 0.1f) {
        // Turn toward the ally at once: the beam needs the priest to face it, and a priest standing
        // still with its back to the ally would otherwise never start healing.
        _face(ally->global_position());
        float angle = plat::angle_between(plat::safe_normalized(plat::flat(u->facing)), u->aim_dir);
        if (angle < plat::deg_to_rad(30.0f)) u->primary_held = true;
    }
    if (u->kit && u->kit->ai_wants_special(nullptr, 0.0f)) u->special_held = true;
    return true;
}
