/*
 * Builds the animation files of the pack: a skeleton with a body, and a player whose library holds
 * one group of clips. build_animation_file sets up the rig, lets clips_of choose the group by name
 * and sends each Clip through make_clip, which turns its poses into bone tracks. The poses are
 * sparse Keys grown from stance, with angles in radians that mostly come from the arm, elbow, leg
 * and knee helpers. Key times stay fractions until make_clip multiplies them by the clip's length.
 * The rig has to be on the skeleton before a clip is made.
 */
#include <cmath>
#include <map>

#include "pack.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/skeleton_3d.h"
#include "rig.h"

using plat::Animation;
using plat::Basis;
using plat::Quat;
using plat::Vec3;

namespace gen {

namespace {

// A key of a clip: per bone a turn away from its rest, given as Euler angles (Z, X, Y) about the
// skeleton's own axes (for the arms: about the axes the arm had at rest), and the hips' offset.
struct Key {
    float t; // fraction of the clip's length
    // A bone missing here goes to its rest pose at this key; it does not keep the turn of the key
    // before. A bone that should stay bent has to be named in each key.
    std::map<std::string, Vec3> turn;
    // Added to the hips' rest position by make_clip; a negative Y lowers the whole body.
    Vec3 hips{0.0f};
};

// The keys are listed in rising order of t. A looping clip leaves out its end, because make_clip
// adds a copy of the first key at t = 1; a clip that plays once lists its own last key.
struct Clip {
    std::string name;
    float length;
    bool loops;
    std::vector<Key> keys;
};

constexpr float PI = float(M_PI);

// Arm helpers in the skeleton's axes. Left is +X: raising the left arm sideways turns it about +Z,
// raising either arm forward turns it about -X.
Vec3 arm(float forward, float out, float side, float twist = 0.0f) {
    // side is 1 for the left arm and -1 for the right, so a positive out lifts either arm away
    // from the body: arm(0.2, 0.12, 1) gives (-0.2, 0, 0.12) and arm(0.25, 0.12, -1) gives (-0.25,
    // 0, -0.12). A negative out brings the arm across the chest. twist is not mirrored, so a
    // symmetric pose passes opposite signs, as Use_Item does with 0.3 and -0.3.
    return Vec3(-forward, twist, out * side);
}
Vec3 elbow(float bend) {
    // The forearm also follows the upper arm, so the two turns add up: arm(1.0f, 0.0f, -1) with
    // elbow(0.2f) leaves the forearm 1.2 forward.
    return Vec3(-bend, 0, 0);
}
Vec3 leg(float forward) {
    return Vec3(-forward, 0, 0);
}
Vec3 knee(float bend) {
    // The sign is opposite to that of leg, which folds the shin back: leg(0.6f) with knee(1.1f)
    // leaves the shin turned 0.5 backward.
    return Vec3(bend, 0, 0);
}

// A standing pose with weapon hands a little forward; most keys start from it.
Key stance(float t) {
    // Legs, chest, head and hips are not named, so they stand at rest until a caller turns them.
    return {t,
            {{"upperarm.l", arm(0.2f, 0.12f, 1)},
             {"upperarm.r", arm(0.25f, 0.12f, -1)},
             {"lowerarm.l", elbow(0.5f)},
             {"lowerarm.r", elbow(0.6f)}},
            {}};
}

Key with(Key k, std::map<std::string, Vec3> more, Vec3 hips = Vec3(0.0f)) {
    // A turn in `more` replaces the one k had for that bone, and the other bones keep theirs. The
    // time stays that of k, so a pose derived from another key needs its t set afterwards.
    for (auto& [b, v] : more) k.turn[b] = v;
    // Replaced, not added: a caller that leaves hips out puts them back to zero even if k had
    // moved them.
    k.hips = hips;
    return k;
}

// A stance at t with both thighs forward by `thigh` and both knees bent by `bend`, the hips lowered by
// `drop`, and further bones turned.
Key bent_legs(float t, float thigh, float bend, float drop, std::map<std::string, Vec3> more = {}) {
    // insert skips names already in the map, so a leg turn passed in `more` wins over thigh and
    // bend. Arms passed in `more` win too, because `with` overwrites those of stance.
    more.insert({{"upperleg.l", leg(thigh)}, {"upperleg.r", leg(thigh)}, {"lowerleg.l", knee(bend)},
                 {"lowerleg.r", knee(bend)}});
    return with(stance(t), std::move(more), Vec3(0, -drop, 0));
}

// Gives one full stride, a step with each leg, as four keys a quarter apart. There is no key at t
// = 1, so the result suits looping clips only.
std::vector<Key> run_cycle(float stride, float arm_swing, float bob, bool arms_up) {
    std::vector<Key> keys;
    for (int i = 0; i < 4; ++i) {
        float t = float(i) / 4.0f;
        // s is the swing of the left leg and runs through 1, 0, -1, 0 over the four keys. lift
        // runs through 0, 1, 0, 1, so the body rises twice per stride, each time the legs pass
        // each other.
        float s = std::sin(2.0f * PI * t + PI / 2), lift = std::abs(std::cos(2.0f * PI * t + PI / 2));
        Key k = stance(t);
        k.turn["upperleg.l"] = leg(stride * s);
        k.turn["upperleg.r"] = leg(-stride * s);
        // The knee of the leg behind bends four times as far as that of the leg in front. With a
        // stride of 0.45 at t = 0, the left knee gets 0.135 and the right one 0.54.
        k.turn["lowerleg.l"] = knee(stride * (s < 0 ? 1.2f : 0.3f));
        k.turn["lowerleg.r"] = knee(stride * (s > 0 ? 1.2f : 0.3f));
        // With the arms up, arm_swing has no effect; the pose matches the raised arms of Idle_B.
        if (arms_up) {
            k.turn["upperarm.l"] = arm(2.7f, 0.3f, 1);
            k.turn["upperarm.r"] = arm(2.7f, 0.3f, -1);
            k.turn["lowerarm.l"] = elbow(0.3f);
            k.turn["lowerarm.r"] = elbow(0.3f);
        } else {
            // Each arm swings against the leg of its own side: while the left leg is forward, the
            // left arm is back.
            k.turn["upperarm.l"] = arm(-arm_swing * s, 0.12f, 1);
            k.turn["upperarm.r"] = arm(arm_swing * s, 0.12f, -1);
            k.turn["lowerarm.l"] = elbow(0.4f + arm_swing);
            k.turn["lowerarm.r"] = elbow(0.4f + arm_swing);
        }
        // Chest and hips yaw in opposite directions, the shoulders following the arms and the hips
        // following the legs. The lean forward grows with the stride as well.
        k.turn["chest"] = Vec3(0.08f * stride, 0.12f * s * stride, 0);
        k.turn["hips"] = Vec3(0.04f * stride, -0.1f * s * stride, 0);
        // Taking off 0.5 centres the bob on the rest height: a bob of 0.05 moves the hips between
        // -0.025 and 0.025.
        k.hips = Vec3(0, bob * (lift - 0.5f), 0);
        keys.push_back(k);
    }
    return keys;
}

// The idles and the hit loop over two keys, the way back coming from the key that make_clip adds.
// The clips that play once return to stance at the end, except for the death, which stays down.
std::vector<Clip> general() {
    Key idle0 = stance(0.0f),
        idle1 = with(stance(0.5f), {{"chest", Vec3(0.04f, 0, 0)}, {"head", Vec3(-0.05f, 0, 0.03f)}},
                     Vec3(0, -0.03f, 0));
    Key hold0 = with(stance(0.0f), {{"upperarm.l", arm(2.7f, 0.3f, 1)}, {"upperarm.r", arm(2.7f, 0.3f, -1)}});
    Key hold1 = with(hold0, {{"chest", Vec3(-0.05f, 0, 0)}}, Vec3(0, -0.04f, 0));
    // `with` kept the time 0 of hold0; without this line both keys would fall on the start of the
    // clip.
    hold1.t = 0.5f;
    Key hit0 = with(stance(0.0f),
                    {{"chest", Vec3(-0.25f, 0.1f, 0)},
                     {"head", Vec3(-0.3f, 0, 0.1f)},
                     {"upperarm.l", arm(0.3f, 0.6f, 1)},
                     {"upperarm.r", arm(0.3f, 0.6f, -1)}},
                    Vec3(0, -0.05f, -0.05f));
    // Flips the chest's yaw and the head's roll of hit0, so the loop shakes the body from side to
    // side. The arms carry over from hit0 unchanged.
    Key hit1 = with(hit0, {{"chest", Vec3(-0.15f, -0.1f, 0)}, {"head", Vec3(-0.2f, 0, -0.1f)}},
                    Vec3(0, -0.03f, -0.03f));
    hit1.t = 0.5f;
    // The hips carry the rest of the body, so a turn of -1.45, about 83 degrees, tips the whole
    // figure onto its back while the offset lowers it.
    Key death_end = with(stance(1.0f),
                         {{"hips", Vec3(-1.45f, 0, 0)},
                          {"upperarm.l", arm(2.0f, 1.0f, 1)},
                          {"upperarm.r", arm(2.0f, 1.0f, -1)},
                          {"head", Vec3(0.2f, 0.3f, 0)},
                          {"upperleg.l", leg(0.4f)},
                          {"lowerleg.l", knee(0.6f)}},
                         Vec3(0, -0.62f, -0.3f));
    // On the way down the knees give in and the chest folds forward against the hips, which
    // already tip back, so the fall looks like a collapse and not like a toppling board.
    Key death_mid = with(stance(0.35f),
                         {{"hips", Vec3(-0.5f, 0, 0)},
                          {"chest", Vec3(0.3f, 0, 0)},
                          {"upperarm.l", arm(1.2f, 0.8f, 1)},
                          {"upperarm.r", arm(1.2f, 0.8f, -1)},
                          {"lowerleg.l", knee(0.9f)},
                          {"lowerleg.r", knee(0.9f)}},
                         Vec3(0, -0.35f, -0.1f));
    // The same pose stands at 0.75 and at 1, so in a clip of length 1.2 the body lies still from
    // 0.9 to the end.
    death_end.t = 0.75f;
    Key death_rest = death_end;
    death_rest.t = 1.0f;
    Key reach = with(stance(0.45f), {{"upperarm.r", arm(1.3f, 0.1f, -1)},
                                     {"lowerarm.r", elbow(0.2f)},
                                     {"chest", Vec3(0.2f, 0, 0)},
                                     {"head", Vec3(0.2f, 0, 0)}});
    Key use = with(stance(0.45f), {{"upperarm.r", arm(0.9f, 0.0f, -1, 0.3f)},
                                   {"lowerarm.r", elbow(1.6f)},
                                   {"upperarm.l", arm(0.9f, 0.0f, 1, -0.3f)},
                                   {"lowerarm.l", elbow(1.6f)},
                                   {"head", Vec3(0.3f, 0, 0)}});
    Key cheer_crouch = bent_legs(0.2f, 0.6f, 1.1f, 0.3f, {{"chest", Vec3(0.25f, 0, 0)}});
    Key cheer_up = with(stance(0.5f),
                        {{"upperarm.l", arm(2.6f, 0.6f, 1)},
                         {"upperarm.r", arm(2.6f, 0.6f, -1)},
                         {"lowerarm.l", elbow(0.1f)},
                         {"lowerarm.r", elbow(0.1f)},
                         {"lowerleg.l", knee(0.5f)},
                         {"lowerleg.r", knee(0.5f)}},
                        Vec3(0, 0.6f, 0));
    Key land = bent_legs(0.8f, 0.4f, 0.8f, 0.2f);
    // A negative yaw of the chest takes the right shoulder back and a positive one brings it
    // forward, so the body turns from -0.5 to 0.4 into the throw. The arm blows of combat_melee
    // wind up in the same way.
    Key throw_back = with(stance(0.25f), {{"upperarm.r", arm(-0.6f, 0.4f, -1)},
                                          {"lowerarm.r", elbow(1.4f)},
                                          {"chest", Vec3(-0.1f, -0.5f, 0)},
                                          {"upperarm.l", arm(0.9f, 0.2f, 1)}});
    Key throw_out = with(stance(0.5f), {{"upperarm.r", arm(1.6f, 0.0f, -1)},
                                        {"lowerarm.r", elbow(0.1f)},
                                        {"chest", Vec3(0.25f, 0.4f, 0)},
                                        {"upperarm.l", arm(-0.3f, 0.2f, 1)}});
    return {
        {"Idle_A", 2.0f, true, {idle0, idle1}},
        {"Idle_B", 1.6f, true, {hold0, hold1}},
        {"Hit_A", 0.5f, true, {hit0, hit1}},
        {"Death_A", 1.2f, false, {stance(0.0f), death_mid, death_end, death_rest}},
        {"Interact", 1.0f, false, {stance(0.0f), reach, stance(1.0f)}},
        {"Use_Item", 1.0f, false, {stance(0.0f), use, stance(1.0f)}},
        {"Throw", 0.9f, false, {stance(0.0f), throw_back, throw_out, stance(1.0f)}},
    };
}

std::vector<Clip> movement_basic() {
    // All three gaits come from run_cycle. A longer stride in a shorter clip makes the run: 0.85
    // in 0.62 against 0.45 in 1.0 for the walk.
    std::vector<Key> walk = run_cycle(0.45f, 0.35f, 0.05f, false);
    return {
        {"Walking_A", 1.0f, true, walk},
        {"Running_A", 0.62f, true, run_cycle(0.85f, 0.75f, 0.12f, false)},
        {"Running_B", 0.62f, true, run_cycle(0.8f, 0.0f, 0.1f, true)},
    };
}

std::vector<Clip> movement_advanced() {
    // Over the jump the hips go from -0.3 at 0.2 to 0.7 at 0.5 and -0.2 at 0.8. This height is
    // part of the clip and sits on the hips; the root bone gets no track and stays where it is.
    Key crouch = bent_legs(0.2f, 0.6f, 1.1f, 0.3f,
                           {{"upperarm.l", arm(-0.4f, 0.2f, 1)}, {"upperarm.r", arm(-0.4f, 0.2f, -1)}});
    Key air = with(stance(0.5f),
                   {{"upperarm.l", arm(2.2f, 0.7f, 1)},
                    {"upperarm.r", arm(2.2f, 0.7f, -1)},
                    {"upperleg.l", leg(0.5f)},
                    {"lowerleg.l", knee(0.9f)},
                    {"lowerleg.r", knee(0.4f)}},
                   Vec3(0, 0.7f, 0));
    Key land = bent_legs(0.8f, 0.4f, 0.8f, 0.2f);
    return {{"Jump_Full_Short", 1.0f, false, {stance(0.0f), crouch, air, land, stance(1.0f)}}};
}

// A one-handed right-arm blow: wind up to `up` at `t_up`, strike through `hit` at `t_hit`.
Clip blow(const std::string& name, float length, std::map<std::string, Vec3> up, float t_up,
          std::map<std::string, Vec3> hit, float t_hit, Vec3 hips_hit = Vec3(0.0f)) {
    // Both middle keys start from a fresh stance, so a bone turned in `up` but not named in `hit`
    // is back in its standing pose at the strike. For the keys to stay in order, t_up has to lie
    // above 0 and below t_hit, and t_hit below 1. The punch, with length 0.8 and t_hit 0.35, lands
    // at 0.28.
    return {name,
            length,
            false,
            {stance(0.0f), with(stance(t_up), up), with(stance(t_hit), hit, hips_hit), stance(1.0f)}};
}

std::vector<Clip> combat_melee() {
    std::vector<Clip> clips;
    clips.push_back(blow(
        "Melee_Unarmed_Attack_Punch_A", 0.8f,
        {{"upperarm.r", arm(0.3f, 0.2f, -1)}, {"lowerarm.r", elbow(1.8f)}, {"chest", Vec3(0, -0.35f, 0)}},
        0.15f,
        {{"upperarm.r", arm(1.55f, 0.0f, -1)},
         {"lowerarm.r", elbow(0.05f)},
         {"chest", Vec3(0.1f, 0.45f, 0)},
         {"upperarm.l", arm(0.6f, 0.2f, 1)},
         {"lowerarm.l", elbow(1.6f)}},
        0.35f));
    // The strike comes from the right leg: the thigh goes from 0.3 back to 1.5 forward while the
    // knee opens from 1.2 to 0.1. The chest leans back and the arms spread as a counterweight.
    clips.push_back(
        blow("Melee_Unarmed_Attack_Kick", 0.9f,
             {{"upperleg.r", leg(-0.3f)}, {"lowerleg.r", knee(1.2f)}, {"chest", Vec3(-0.1f, 0, 0)}}, 0.15f,
             {{"upperleg.r", leg(1.5f)},
              {"lowerleg.r", knee(0.1f)},
              {"chest", Vec3(-0.3f, 0, 0)},
              {"upperarm.l", arm(0.4f, 0.7f, 1)},
              {"upperarm.r", arm(0.4f, 0.7f, -1)}},
             0.35f, Vec3(0, 0.05f, -0.05f)));
    clips.push_back(blow(
        "Melee_1H_Attack_Chop", 0.9f,
        {{"upperarm.r", arm(2.8f, 0.1f, -1)}, {"lowerarm.r", elbow(0.9f)}, {"chest", Vec3(-0.2f, -0.2f, 0)}},
        0.25f,
        {{"upperarm.r", arm(1.0f, 0.0f, -1)}, {"lowerarm.r", elbow(0.2f)}, {"chest", Vec3(0.3f, 0.2f, 0)}},
        0.45f));
    clips.push_back(blow(
        "Melee_1H_Attack_Slice_Diagonal", 0.9f,
        {{"upperarm.r", arm(2.4f, 0.7f, -1)}, {"lowerarm.r", elbow(0.8f)}, {"chest", Vec3(-0.1f, -0.5f, 0)}},
        0.2f,
        {{"upperarm.r", arm(0.9f, -0.5f, -1)}, {"lowerarm.r", elbow(0.3f)}, {"chest", Vec3(0.2f, 0.55f, 0)}},
        0.4f));
    // out runs from 1.2 to -0.6, which takes the arm from the right side across the body, and the
    // chest's yaw from -0.7 to 0.7 widens the sweep. The forward angle changes little, 1.2 to 1.5,
    // whereas the diagonal slice drops from 2.4 to 0.9.
    clips.push_back(blow(
        "Melee_1H_Attack_Slice_Horizontal", 0.9f,
        {{"upperarm.r", arm(1.2f, 1.2f, -1)}, {"lowerarm.r", elbow(0.4f)}, {"chest", Vec3(0, -0.7f, 0)}},
        0.22f,
        {{"upperarm.r", arm(1.5f, -0.6f, -1)}, {"lowerarm.r", elbow(0.2f)}, {"chest", Vec3(0.1f, 0.7f, 0)}},
        0.42f));
    // Both arms get the same angles with the side flipped, which keeps the hands level through the
    // swing. At the strike the left leg steps forward and the hips sink by 0.2 to put weight
    // behind it.
    clips.push_back({"Melee_2H_Attack_Chop",
                     1.0f,
                     false,
                     {stance(0.0f),
                      with(stance(0.3f), {{"upperarm.r", arm(2.9f, 0.1f, -1)},
                                          {"upperarm.l", arm(2.9f, 0.1f, 1)},
                                          {"lowerarm.r", elbow(0.7f)},
                                          {"lowerarm.l", elbow(0.7f)},
                                          {"chest", Vec3(-0.25f, 0, 0)}}),
                      with(stance(0.45f),
                           {{"upperarm.r", arm(0.9f, 0.0f, -1)},
                            {"upperarm.l", arm(0.9f, 0.0f, 1)},
                            {"lowerarm.r", elbow(0.2f)},
                            {"lowerarm.l", elbow(0.2f)},
                            {"chest", Vec3(0.45f, 0, 0)},
                            {"upperleg.l", leg(0.5f)},
                            {"lowerleg.l", knee(0.6f)},
                            {"lowerleg.r", knee(0.5f)}},
                           Vec3(0, -0.2f, 0)),
                      stance(1.0f)}});
    clips.push_back(blow(
        "Melee_1H_Attack_Stab", 0.8f,
        {{"upperarm.r", arm(-0.5f, 0.2f, -1)}, {"lowerarm.r", elbow(1.5f)}, {"chest", Vec3(0, -0.4f, 0)}},
        0.3f,
        {{"upperarm.r", arm(1.5f, 0.0f, -1)},
         {"lowerarm.r", elbow(0.0f)},
         {"chest", Vec3(0.25f, 0.4f, 0)},
         {"upperleg.l", leg(0.4f)},
         {"lowerleg.r", knee(0.4f)}},
        0.45f, Vec3(0, -0.08f, 0.1f)));
    // The hips' yaw takes the values 0, 120 and 240 degrees, and the closing key at 0 completes
    // the circle. Each step has to stay below half a turn: the keys become quaternions, which hold
    // no count of turns, and at 180 degrees neither way round would be the shorter one.
    std::vector<Key> spin;
    for (int i = 0; i < 3; ++i) {
        Key k = with(stance(float(i) / 3.0f), {{"upperarm.r", arm(1.4f, 1.2f, -1)},
                                               {"upperarm.l", arm(1.4f, 1.2f, 1)},
                                               {"lowerarm.r", elbow(0.1f)},
                                               {"lowerarm.l", elbow(0.1f)},
                                               {"hips", Vec3(0, 2.0f * PI * float(i) / 3.0f, 0)}});
        spin.push_back(k);
    }
    clips.push_back({"Melee_2H_Attack_Spinning", 0.75f, true, spin});
    Key block0 = with(stance(0.0f),
                      {{"upperarm.l", arm(1.3f, 0.2f, 1, -0.4f)},
                       {"lowerarm.l", elbow(1.3f)},
                       {"upperarm.r", arm(0.6f, 0.2f, -1)},
                       {"lowerarm.r", elbow(1.0f)},
                       {"chest", Vec3(0.1f, 0.2f, 0)},
                       {"upperleg.l", leg(0.3f)},
                       {"lowerleg.l", knee(0.3f)},
                       {"lowerleg.r", knee(0.4f)}},
                      Vec3(0, -0.08f, 0));
    // `with` sets the hips anew, so the lowered stance of block0 has to be given again here,
    // slightly deeper at -0.1 against -0.08.
    Key block1 = with(block0, {{"chest", Vec3(0.13f, 0.25f, 0)}}, Vec3(0, -0.1f, 0));
    block1.t = 0.5f;
    clips.push_back({"Melee_Blocking", 1.0f, true, {block0, block1}});
    return clips;
}

// Clips that can follow one another share a pose: Ranged_Bow_Draw ends on `drawn`, where
// Ranged_Bow_Aiming_Idle and Ranged_Bow_Release begin, and Ranged_2H_Shoot starts from `aim2`, the
// first pose of Ranged_2H_Aiming. Changing such a pose for one clip alone would make the figure
// jump between them.
std::vector<Clip> combat_ranged() {
    // The bow hand (left) held out forward; the right hand draws back to the chin.
    std::map<std::string, Vec3> bow_out = {{"upperarm.l", arm(1.5f, 0.1f, 1)},
                                           {"lowerarm.l", elbow(0.0f)},
                                           {"chest", Vec3(0, -0.6f, 0)},
                                           {"head", Vec3(0, 0.5f, 0)}};
    // bow_out does not name the right arm, so a key made from it alone lets that arm sink to
    // stance, as near the end of the release. The maps built from it add the right arm.
    std::map<std::string, Vec3> drawn = bow_out;
    drawn["upperarm.r"] = arm(1.4f, 0.6f, -1);
    drawn["lowerarm.r"] = elbow(2.2f);
    std::map<std::string, Vec3> nocked = bow_out;
    nocked["upperarm.r"] = arm(1.4f, -0.1f, -1);
    nocked["lowerarm.r"] = elbow(0.4f);
    // Left arm, chest and head carry over from `drawn`, so the bow stays on its aim while the
    // right hand flies back.
    std::map<std::string, Vec3> released = drawn;
    released["upperarm.r"] = arm(1.2f, 1.1f, -1);
    released["lowerarm.r"] = elbow(0.8f);
    std::map<std::string, Vec3> aim2 = {{"upperarm.r", arm(1.45f, -0.3f, -1)},
                                        {"lowerarm.r", elbow(0.3f)},
                                        {"upperarm.l", arm(1.5f, -0.4f, 1)},
                                        {"lowerarm.l", elbow(0.6f)},
                                        {"head", Vec3(0.1f, 0, 0)}};
    // Both arms kick up by 0.3 from aim2 and the chest leans back; Ranged_2H_Shoot then settles on
    // aim2 again before it lowers the arms.
    std::map<std::string, Vec3> recoil = aim2;
    recoil["upperarm.r"] = arm(1.75f, -0.3f, -1);
    recoil["upperarm.l"] = arm(1.8f, -0.4f, 1);
    recoil["chest"] = Vec3(-0.2f, 0, 0);
    std::map<std::string, Vec3> cast_out = {{"upperarm.r", arm(1.55f, 0.1f, -1)},
                                            {"lowerarm.r", elbow(0.0f)},
                                            {"chest", Vec3(0.15f, 0.35f, 0)},
                                            {"upperarm.l", arm(0.5f, 0.3f, 1)}};
    std::map<std::string, Vec3> cast_back = {
        {"upperarm.r", arm(0.6f, 0.5f, -1)}, {"lowerarm.r", elbow(1.6f)}, {"chest", Vec3(-0.1f, -0.35f, 0)}};
    std::map<std::string, Vec3> raise = {{"upperarm.r", arm(2.9f, 0.2f, -1)},
                                         {"lowerarm.r", elbow(0.1f)},
                                         {"upperarm.l", arm(0.6f, 0.6f, 1)},
                                         {"head", Vec3(-0.25f, 0, 0)},
                                         {"chest", Vec3(-0.1f, 0, 0)}};
    std::vector<Key> channel;
    for (int i = 0; i < 4; ++i) {
        // The hands circle half a turn apart: at i = 1 the right arm is 1.45 forward and the left
        // 1.15. The opposite signs of out cancel against side, so both arms sway to the same side,
        // by -0.15 * cos(a) about Z.
        float a = 2.0f * PI * float(i) / 4.0f;
        channel.push_back(with(stance(float(i) / 4.0f),
                               {{"upperarm.r", arm(1.3f + 0.15f * std::sin(a), 0.15f * std::cos(a), -1)},
                                {"upperarm.l", arm(1.3f - 0.15f * std::sin(a), -0.15f * std::cos(a), 1)},
                                {"lowerarm.r", elbow(0.5f)},
                                {"lowerarm.l", elbow(0.5f)},
                                {"chest", Vec3(-0.08f, 0, 0)}},
                               Vec3(0, 0.03f * std::sin(a), 0)));
    }
    return {
        {"Ranged_Bow_Draw",
         1.0f,
         false,
         {stance(0.0f), with(stance(0.25f), nocked), with(stance(0.6f), drawn), with(stance(1.0f), drawn)}},
        {"Ranged_Bow_Release",
         0.8f,
         false,
         {with(stance(0.0f), drawn), with(stance(0.12f), released), with(stance(0.55f), bow_out),
          stance(1.0f)}},
        {"Ranged_Bow_Aiming_Idle",
         1.0f,
         true,
         {with(stance(0.0f), drawn), with(stance(0.5f), drawn, Vec3(0, -0.02f, 0))}},
        {"Ranged_2H_Aiming",
         1.0f,
         true,
         {with(stance(0.0f), aim2), with(stance(0.5f), aim2, Vec3(0, -0.02f, 0))}},
        {"Ranged_2H_Shoot",
         0.8f,
         false,
         {with(stance(0.0f), aim2), with(stance(0.1f), recoil), with(stance(0.5f), aim2), stance(1.0f)}},
        {"Ranged_Magic_Shoot",
         0.9f,
         false,
         {stance(0.0f), with(stance(0.15f), cast_back), with(stance(0.35f), cast_out),
          with(stance(0.6f), cast_out), stance(1.0f)}},
        {"Ranged_Magic_Spellcasting", 1.2f, true, channel},
        {"Ranged_Magic_Raise",
         1.2f,
         false,
         {stance(0.0f), with(stance(0.4f), raise), with(stance(1.0f), raise)}},
    };
}

// A name that matches none of the four gets the ranged clips, so a new group needs its own line
// before the last return.
std::vector<Clip> clips_of(const std::string& file) {
    if (file == "General") return general();
    if (file == "MovementBasic") return movement_basic();
    if (file == "MovementAdvanced") return movement_advanced();
    if (file == "CombatMelee") return combat_melee();
    return combat_ranged();
}

// Expects a skeleton that already holds the rig: the rotations come from the rig's rest poses, but
// the hips' position is read from the skeleton.
std::shared_ptr<Animation> make_clip(const Clip& clip, const plat::Skeleton3D& skeleton) {
    auto anim = std::make_shared<Animation>();
    anim->set_length(clip.length);
    anim->set_loop_mode(clip.loops ? Animation::LoopMode::LINEAR : Animation::LoopMode::NONE);
    std::vector<Key> keys = clip.keys;
    // A looping clip ends where it began, so it loops without a seam.
    if (clip.loops) {
        // front needs a key to be there, so a looping clip must have at least one. Idle_A, with
        // keys at 0 and 0.5, gets a third at 1 and spends its second half moving back.
        Key last = keys.front();
        last.t = 1.0f;
        keys.push_back(last);
    }
    // Each bone but root gets a track with one key per pose, even if it does not turn, so a clip
    // spells out the whole body by itself.
    for (const RigBone& b : rig_bones()) {
        if (b.name == "root") continue;
        int bone = skeleton.find_bone(b.name);
        int track = anim->add_track(Animation::TrackType::ROTATION, b.name);
        // A bone without a parent is measured from the skeleton itself, hence the identity
        // transform.
        plat::Transform3D parent_rest = b.parent.empty() ? plat::Transform3D() : rig_global_rest(b.parent);
        Basis global_rest = rig_global_rest(b.name).basis;
        for (const Key& k : keys) {
            auto it = k.turn.find(b.name);
            // With no turn the product below is the inverse parent rest times the global rest,
            // which is the bone's own local rest. With a turn, the bone also follows whatever its
            // parents do, since local stays relative to the parent.
            Basis turn = it == k.turn.end() ? Basis() : Basis::from_euler(it->second);
            // The turn is about the skeleton's axes at the bone: local = parent⁻¹ · turn · global rest.
            Basis local = parent_rest.basis.inverse() * turn * global_rest;
            Quat q = local.get_quat();
            (void)bone;
            // The fraction becomes a time here: t = 0.5 in a clip of length 2.0 is 1.0.
            anim->insert_rotation_key(track, k.t * clip.length, q);
        }
        // The other bones only turn, which keeps the limbs at their length. The position key holds
        // the full local position, so the rest origin is added; the offset alone would pull the
        // hips away from their height.
        if (b.name == "hips") {
            int pos = anim->add_track(Animation::TrackType::POSITION, b.name);
            Vec3 rest = skeleton.bone_rest(bone).origin;
            for (const Key& k : keys) anim->insert_position_key(pos, k.t * clip.length, rest + k.hips);
        }
    }
    return anim;
}

} // namespace

// The returned root owns the whole tree; skeleton and player are plain pointers into it. The name
// both picks the clips and ends up in the root's name.
std::unique_ptr<plat::Node3D> build_animation_file(const std::string& name) {
    auto root = std::make_unique<plat::Node3D>("Rig_Medium_" + name);
    auto* skeleton = root->add_child(std::make_unique<plat::Skeleton3D>("Skeleton"));
    // Has to come before the body and the clips, which look bones up by name and read their rest
    // poses.
    add_rig(*skeleton);
    add_figure_body(*skeleton, "Rogue");
    auto library = std::make_shared<plat::AnimationLibrary>();
    for (const Clip& clip : clips_of(name)) library->add_animation(clip.name, make_clip(clip, *skeleton));
    auto* player = root->add_child(std::make_unique<plat::AnimationPlayer>("AnimationPlayer"));
    player->set_library(library);
    return root;
}

} // namespace gen
