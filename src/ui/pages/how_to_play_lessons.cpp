// The eleven lessons of the how-to-play page, in English source text.

#include "platform/core/translation.h"
#include "ui/pages/how_to_play_page.h"

// Hands out the one table that both the tab list and the pages are built from. The constructor
// makes a tab per entry and show_lesson() indexes the same vector, so the order here is the order
// of the tabs, of "Previous" and "Next", and of the counter; an entry added or moved here needs no
// change there. The strings are kept as source text: show_lesson() passes each title and line
// through Defs::t when the lesson is shown, and only the translated line is read by HelpLine. A
// translation must therefore keep the " | ", "# " or "•" of its source, or the line changes its
// kind.
const std::vector<HowToPlayPage::Lesson>& HowToPlayPage::lessons() {
    // Adjacent literals join into one string, so where a sentence is split has no effect, but each
    // piece needs its own space at the seam. Rows that follow each other share one table, and any
    // other line between them would start a second one. In a row the bar decides, so the colon in
    // "Aim | Mouse: your fighter faces the pointer" is plain text. In a bullet only the first
    // colon counts: "• Stone: a heavy shell ... Counter: ..." gets the bold lead "Stone:", and
    // "Counter:" stays in the text. Figures such as the 90 seconds of overtime are plain prose and
    // must be kept in step with the game rules by hand.
    static const std::vector<Lesson> all = {
        {N_("Goal"),
         {N_("Every castle guards a living dragon egg in its nest. Your team wins by stealing the enemy egg "
             "and "
             "carrying it home to your own altar."),
          N_("• Break in: smash the enemy gate, lean a ladder against the wall or fire the catapult to open "
             "a way."),
          N_("• Steal: at the enemy nest press the action key to lift the egg. It is heavy and slows you "
             "down; "
             "teammates walking beside you help to carry it."),
          N_("• Score: bring the egg within reach of your altar and your team scores a raid."),
          N_("The first team to reach the raid target wins. When the time runs out the team with more raids "
             "wins; "
             "on a tie the match goes into 90 seconds of overtime, and the next raid decides it.")}},
        {N_("Controls: PC"),
         {N_("Move | W A S D or the arrow keys"), N_("Aim | Mouse: your fighter faces the pointer"),
          N_("Attack | Left mouse button: tap for a quick blow, hold to charge a strong one"),
          N_("Special | Right mouse button: the class's special skill"),
          N_("Action | E or Space: take a class at a rack, lift an egg, gather, build, carve a rune, fire a "
             "catapult"),
          N_("Throw / drop | Q: throw the carried egg to a teammate, or drop a shard"),
          N_("Shouts | 1 follow me, 2 attack, 3 defend: the bots of your team listen"),
          N_("Emotes | 4 to 7: cheer, laugh, call for help, taunt"), N_("Scoreboard | Hold Tab"),
          N_("Zoom | Mouse wheel"), N_("Pause | Esc or P"), N_("Fullscreen | F11")}},
        {N_("Controls: Touch"),
         {N_("Move | Drag anywhere on the left half of the screen"),
          N_("Attack | Tap the big button for a quick blow; hold it to charge and drag to aim"),
          N_("Special | Tap the special button; hold and drag to aim where it lands"),
          N_("Action | The hand button: take gear, lift the egg, gather, build, carve"),
          N_("Shouts | The three small buttons under the minimap: follow, attack, defend"),
          N_("Emotes | The smile button opens the four emotes"),
          N_("Scoreboard | Tap the score bar at the top")}},
        {N_("Controls: Gamepad"),
         {N_("Move | Left stick"), N_("Aim | Right stick"),
          N_("Attack | Right shoulder or right trigger: hold to charge"),
          N_("Special | Left shoulder or left trigger"), N_("Action | A"), N_("Throw / drop | B"),
          N_("Shouts and cheer | Directional pad: up follow, right attack, down defend, left cheer"),
          N_("Scoreboard | Back / View"), N_("Pause | Start / Menu")}},
        {N_("Classes"),
         {N_("Everyone starts as an unarmed squire, again after every death. Take gear at one of your weapon "
             "racks, or pick up what a fallen fighter left behind."),
          N_("• Tinker: repairs gates, builds ladders and barricades, lays mines and upgrades the racks."),
          N_("• Knight: tough front fighter with a shield; charges through enemy lines."),
          N_("• Scout: fast archer who sees far and chases down egg carriers."),
          N_("• Mage: throws elemental blasts that hit groups; fragile up close."),
          N_("• Priest: heals allies nearby and brings the fallen back."),
          N_("• Rogue: sneaks unseen, strikes hard from behind and breaks into castles.")}},
        {N_("Upgrading classes"),
         {N_("An upgraded class hits harder, has more hit points and better gear. An upgrade holds for your "
             "whole "
             "team for the rest of the match."),
          N_("• 1: Become a tinker at your tinker rack."),
          N_("• 2: Gather wood and ore and bring them to your stockpile."),
          N_("• 3: Hammer on one of your own racks with the action key."),
          N_("• 4: When the rack shows its gold star, everyone who takes that class gets the upgrade."),
          N_("Each upgrade costs wood and ore from the stockpile. The rack shows what it needs and how far "
             "the "
             "work has come.")}},
        {N_("Terrain & Outposts"),
         {N_("• Hills and ramps: high ground gives archers and mages a wide view; ramps lead up."),
          N_("• Fords: shallow water can be waded but slows you down."),
          N_("• Outposts: stand at an outpost flag to capture it for your team."),
          N_("A held outpost heals your fighters nearby and serves as a respawn point closer to the "
             "front.")}},
        {N_("Eggs & Runes"),
         {N_("Every egg has energy. It grows slowly on its own and faster with the elemental shards your "
             "team "
             "brings to the nest. When the energy is full, the egg hatches a dragon whelp."),
          N_("A stolen egg loses energy while it is carried, and half of it flows to the thieves' own egg. "
             "The "
             "living egg struggles and cries for help, so its defenders know where it is."),
          N_("# Runes"),
          N_("• Stone: a heavy shell must be broken before the egg can be carried. Counter: tinker bombs and "
             "knights; the rune breaks with the shell."),
          N_("• Fire: the egg burns attackers nearby and its thief. Counter: a frost nova puts it out for a "
             "few seconds, and priests heal against it."),
          N_("• Frost: thieves are slowed hard and leave a frost trail; attackers at the nest are slowed. "
             "Counter: a ring of flame thaws the thief."),
          N_("• Wind: a dropped egg rolls home on its own, and your carriers of enemy eggs run faster. It "
             "does not guard the nest."),
          N_("• Illusion: false eggs appear at the nest now and then; whoever grabs one is stunned. Counter: "
             "a shadow pulse and hits burst them.")}},
        {N_("Dragon whelps"),
         {N_("When an egg's energy is full it hatches a dragon whelp that fights for its team for 25 "
             "seconds."),
          N_("• Helps: the whelp breathes fire on enemies, reveals hidden foes and guards or raids with "
             "you."),
          N_("• Limits: it lives only a short time and can be slain by the enemy."),
          N_("• Risk: a slain whelp gives the enemy a big boost, and your egg starts again from low energy."),
          N_("Attack while your whelp flies: the enemy is busy with it, and the way to their nest is "
             "open.")}},
        {N_("Modes"),
         {N_("• Egg raid: steal the enemy egg and carry it to your altar."),
          N_("• Brawl: no raids; the first team to enough knockouts wins."),
          N_("• Ball: kick the ball through the open enemy gate; the gates always stay open."),
          N_("• Soul harvest: the fallen leave souls; carry them to your altar."),
          N_("• Siege: storm a reinforced castle, then swap sides; the faster break-in wins."),
          N_("• Three teams: on the three-team map each team raids the next one in a circle.")}},
        {N_("Tips"),
         {N_("• Attack together: a lone raider rarely gets the egg home."),
          N_("• Pass the egg: throw it to a teammate when the enemy closes in."),
          N_("• Choose runes: match your rune to what the enemy does most."),
          N_("• Choose upgrades: upgrade the classes your team plays most first."),
          N_("• Shout to the bots: follow, attack and defend tell your team's bots what to do.")}},
    };
    // The table is built on the first call and lives until the program ends, so callers may hold
    // the reference, and the literals behind its pointers live as long. It is const and shared by
    // all callers, so nothing can be added for a single page. It must not become empty: the page
    // shows entry 0 as soon as it is built, and first_focus() takes the front tab.
    return all;
}
