/*
 * Makes the game's sound effects in code, as mono buffers. The helpers at the top build common
 * materials such as knocks, thumps, rushes of air and rows of bells, and the recipes in the table
 * layer them with mix(), each layer with its own start time and level. Recipes that need real
 * instruments write a short Score and pass it through from_font() instead. Loading the table
 * renders nothing: a sound is made when its entry's make is called. Recipes share no state and
 * take their noise seeds as fixed numbers.
 */
#include "sfx_table.h"

#include <cmath>

#include "gm_program.h"
#include "synth.h"
#include "voice.h"

namespace snd {

namespace {

using namespace synth;
using V = Vowel;

// A score of a few notes on the sound font, mixed down to mono with its reverb tail.
Buffer from_font(SfxContext& c, Score& score, double tail) {
    // The samples come interleaved, left then right, so the mono buffer has half as many. Taking
    // the mean rather than the sum means a mono sample never exceeds the louder of its two
    // channels.
    std::vector<float> stereo = c.font.render_once(score, tail);
    Buffer mono(stereo.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return mono;
}

// The whole score is one bar of `beats` beats, so "capture" with 4 beats at 150 bpm lasts 1.6 s
// before its tail. A recipe that needs more sets `bars` afterwards. Each part has to be written
// out to the full length, with rests if need be, or Score::check() throws.
Score short_score(const char* name, double bpm, int beats) {
    Score s;
    s.name = name;
    s.bpm = bpm;
    s.beats_per_bar = beats;
    s.bars = 1;
    return s;
}

// A short knock of wood or a tap of metal: a few struck partials and a click of noise.
Buffer tap(double base, double decay, double brightness, uint64_t seed) {
    // The length follows the decay: after six decay times the ring is down to about 0.25 % of its
    // level, so the cut at the end is hardly heard. The extra 0.02 s leaves room for the click
    // even when the decay is tiny. A decay of 0.008 gives 0.068 s.
    Buffer b = strike(decay * 6 + 0.02, base, {1.0, 2.3, 3.9, 5.6}, decay, brightness);
    mix(b, noise(0.02, seed, constant(base * 2.5), 1.5, [](double t) { return perc(t, 0.0005, 0.004); }), 0,
        0.6);
    return b;
}

// A body blow: a falling sine thump with a shorter knock an octave and more above it (what small
// speakers still carry), under a slap of noise.
Buffer thump(double seconds, double from, double to, double decay, double slap, uint64_t seed) {
    // The pitch reaches `to` after two decay times and stays there, as glide() holds its end
    // value. With a decay of 0.045 a blow from 190 to 70 Hz has finished falling at 0.09 s, while
    // the thump is still sounding.
    Buffer b = tone(
        seconds, Wave::SINE, [=](double t) { return glide(t, decay * 2, from, to); },
        [=](double t) { return perc(t, 0.001, decay); });
    // This layer falls twice as fast and fades twice as fast as the sine, so it marks the start of
    // the blow and leaves the tail to the low thump.
    mix(b,
        tone(
            seconds, Wave::TRIANGLE, [=](double t) { return glide(t, decay, from * 2.6, to * 2.6); },
            [=](double t) { return perc(t, 0.001, decay * 0.5); }),
        0, 0.45);
    // `slap` is the level of this noise against the sine at 1.0. Its decay is about a third of the
    // thump's, which keeps it a contact sound and not a hiss.
    mix(b, noise(seconds, seed, constant(1400), 0.8, [=](double t) { return perc(t, 0.0005, decay * 0.35); }),
        0, slap);
    return b;
}

// Air pushed aside: band-passed noise whose centre sweeps up and back, in a swell.
Buffer whoosh(double seconds, double low, double high, double q, uint64_t seed) {
    // The centre starts at `low`, touches `high` halfway and returns, and the loudness peaks at
    // the same moment. The power of 1.5 narrows the swell. It needs a base that is not negative,
    // which swell() guarantees by returning 0 outside its span.
    return noise(
        seconds, seed, [=](double t) { return low + (high - low) * swell(t, seconds); }, q,
        [=](double t) { return std::pow(swell(t, seconds), 1.5); });
}

// Small bells in a row, `gap` seconds apart.
Buffer chimes(std::initializer_list<double> freqs, double gap, double decay) {
    // Starts empty and lets mix() lengthen it for each bell, so n bells last (n - 1) * gap + 5 *
    // decay seconds. Two bells 0.09 s apart with a decay of 0.18 give 0.99 s. An empty list gives
    // an empty buffer.
    Buffer b;
    double at = 0;
    for (double f : freqs) {
        mix(b, strike(decay * 5, f, {1.0, 2.76, 5.4}, decay, 0.35), at, 1.0);
        at += gap;
    }
    return b;
}

// Taking the syllables as a vector lets the recipes below write them as a braced list.
Buffer voice(std::vector<Syllable> syllables, uint64_t seed) {
    return cry(syllables, seed);
}

// The order is part of the contract given in the header, so a new entry goes where the game's
// sound list has it. `make` is a plain function pointer, so the outer lambda of a recipe must not
// capture anything; the curves inside it may. Each noise layer has a seed different from the
// others, so that layers mixed together do not repeat the same noise.
const std::vector<SfxEntry> TABLE = {
    // interface
    {"ui_move", "a soft wooden tick as the focus moves",
     [](SfxContext&) { return tap(1700, 0.008, 0.3, 1); }},
    {"ui_click", "a firm wooden click of a pressed button",
     [](SfxContext&) {
         Buffer b = tap(1050, 0.02, 0.45, 2);
         mix(b, tap(2100, 0.01, 0.3, 3), 0.012, 0.4);
         return b;
     }},
    {"ui_back", "two knocks falling: a page closes",
     [](SfxContext&) {
         // The second knock is lower and starts at 0.07 s, while the first is still ringing. It
         // runs for 0.17 s, so mix() extends the buffer from 0.14 to 0.24 s.
         Buffer b = tap(900, 0.02, 0.4, 4);
         mix(b, tap(620, 0.025, 0.4, 5), 0.07, 0.9);
         return b;
     }},
    {"ui_start", "two bright bells rising over a rush of air: off we go",
     [](SfxContext&) {
         Buffer b = chimes({880, 1318.5}, 0.09, 0.18);
         mix(b, whoosh(0.4, 800, 4000, 1.0, 6), 0, 0.25);
         return b;
     }},
    // match flow
    {"beep", "a short clean beep of the countdown",
     [](SfxContext&) {
         // Holds full level for 0.11 s and then dies away, falling to under 2 % at the end. No
         // attack is needed because the sine starts from zero, and perc() with an attack of 0 goes
         // straight to its decay without dividing by it.
         return tone(0.16, Wave::SINE, constant(880),
                     [](double t) { return t < 0.11 ? 1.0 : perc(t - 0.11, 0, 0.012); });
     }},
    {"beep_go", "a longer, higher, brighter beep: go!",
     [](SfxContext&) {
         Buffer b = tone(0.5, Wave::SINE, constant(1760), [](double t) { return perc(t, 0.002, 0.2); });
         mix(b, tone(0.5, Wave::TRIANGLE, constant(880), [](double t) { return perc(t, 0.002, 0.15); }), 0,
             0.6);
         return b;
     }},
    {"alarm", "a hand bell rung hard, ding-dong-ding-dong: the egg is stolen",
     [](SfxContext&) {
         Buffer b;
         // Even strokes take the higher bell, so it goes high, low, high, low at 0, 0.2, 0.4 and
         // 0.6 s. Each rings for 0.9 s, so the strokes overlap and the whole lasts 1.5 s.
         for (int i = 0; i < 4; ++i)
             mix(b, strike(0.9, i % 2 ? 622.3 : 830.6, {1.0, 2.0, 2.4, 3.0, 4.2, 5.4}, 0.35, 0.55), 0.2 * i,
                 1.0);
         return b;
     }},
    {"capture", "a trumpet fanfare over a timpani roll: a score",
     [](SfxContext& c) {
         // Every part below adds up to 4 beats. The trumpet has three eighths (1.5), a dotted
         // quarter (1.5) and a quarter rest (1).
         Score s = short_score("capture", 150, 4);
         s.part("trumpet", 0, TRUMPET).add("D5e F#5e A5e >D6q. rq");
         s.part("horn", 1, HORN).add("rq. A4+D5e D5+F#5h");
         Part& timp = s.part("timpani", 2, TIMPANI);
         // Eight sixteenths fill the first two beats, with velocity climbing from 60 to 102 in
         // steps of 6, and lead into the accented half note that fills the other two.
         for (int i = 0; i < 8; ++i) timp.note(38, 0.25, 60 + 6 * i);
         timp.add(">D2h");
         s.part("bells", 3, GLOCKENSPIEL).add("rh A5q D6q");
         return from_font(c, s, 1.2);
     }},
    {"victory", "a bright fanfare of trumpets, horns, strings and timpani: the match is won",
     [](SfxContext& c) {
         Score s = short_score("victory", 120, 4);
         // Overrides the single bar of short_score(): 3 bars of 4 beats at 120 bpm make 6 s. Each
         // part must now fill 12 beats, which is why the cymbal has a whole bar of rest in the
         // middle.
         s.bars = 3;
         s.part("trumpet", 0, TRUMPET).add("D5e. D5s D5e F#5e A5q D6q | B5e. A5s G5e B5e >A5h | D6w");
         s.part("horns", 1, HORN).add("D4+A4h F#4+A4h | G4+B4h A4+C#5h | D4+F#4+A4w");
         s.part("strings", 2, STRINGS).add("D3+A3+F#4w | G3+D4h A3+E4h | D3+A3+D4+F#4w");
         s.part("timpani", 3, TIMPANI).add(">D2q rq A1q rq | G1q rq A1q A1q | >D2q rq rh");
         s.part("cymbal", 9, 0).add("cq rq rh | rw | >cq rq rh");
         return from_font(c, s, 1.5);
     }},
    {"defeat", "slow horns and low strings sinking in a minor key: the match is lost",
     [](SfxContext& c) {
         Score s = short_score("defeat", 84, 4);
         // Two bars at 84 bpm, so 8 beats or about 5.7 s. The timpani rests through the first bar
         // and comes in softly under the last chord.
         s.bars = 2;
         s.part("horn", 0, HORN).add("A4q G4q F4q. E4e | D4w");
         s.part("strings", 1, STRINGS).add("D3+F3+A3h C3+E3+G3h | A2+D3+F3w", 70);
         s.part("tuba", 2, TUBA).add("D2h C2h | D2w", 72);
         s.part("timpani", 3, TIMPANI).add("rw | <D2q rq rh");
         return from_font(c, s, 1.5);
     }},
    {"whistle", "a referee's whistle: a team shout",
     [](SfxContext& c) {
         Score s = short_score("whistle", 120, 1);
         // Channel 9 is the drum kit, where "w" names the whistle and "q" holds it for one beat,
         // 0.5 s at this tempo. The same letter after a pitch would mean a whole note.
         s.part("whistle", 9, 0).add(">wq", 100);
         return from_font(c, s, 0.3);
     }},
    // rewards
    {"equip", "steel clinking into place with a leather swish: a class taken",
     [](SfxContext&) {
         Buffer b = whoosh(0.18, 600, 2500, 1.2, 7);
         // The two clinks start at 0.08 and 0.16 s, the second higher and quieter. They ring on
         // well after the swish has ended at 0.18 s and bring the length to 0.56 s.
         mix(b, strike(0.4, 2100, {1.0, 2.7, 5.1}, 0.07, 0.7), 0.08, 0.8);
         mix(b, strike(0.4, 2650, {1.0, 2.7, 5.1}, 0.06, 0.7), 0.16, 0.6);
         return b;
     }},
    {"upgrade", "a rising run of sparkling bells and an anvil's ting",
     [](SfxContext&) {
         Buffer b = chimes({1046.5, 1318.5, 1568, 2093}, 0.07, 0.22);
         // The last bell of the run starts at 0.21 s, so the anvil at 0.3 s lands after the run
         // and closes it.
         mix(b, strike(0.8, 1480, {1.0, 2.76, 5.4, 8.9}, 0.25, 0.7), 0.3, 0.6);
         mix(b, noise(1.0, 8, constant(7000), 2.0, [](double t) { return 0.15 * swell(t, 1.0); }), 0.05, 1.0);
         return b;
     }},
    {"charge_ready", "two quick high bells: the class charge is ready",
     [](SfxContext&) {
         return chimes({1760, 2637}, 0.08, 0.1);
     }},
    // melee
    {"swing", "a quick blade through the air", [](SfxContext&) { return whoosh(0.22, 500, 2800, 1.6, 9); }},
    {"swing_heavy", "a heavy weapon swept through the air",
     [](SfxContext&) {
         Buffer b = whoosh(0.4, 250, 1500, 1.1, 10);
         mix(b, tone(0.4, Wave::SINE, constant(90), [](double t) { return 0.25 * swell(t, 0.4); }));
         return b;
     }},
    {"spin", "a whirl of air going round twice",
     [](SfxContext&) {
         // The absolute value makes two peaks per sine cycle, so 1.7 Hz gives 3.4 sweeps a second,
         // or about two over 0.62 s: the two turns. The centre moves between 700 and 2000 Hz.
         return noise(
             0.62, 11, [](double t) { return 700 + 1300 * std::fabs(std::sin(2 * M_PI * 1.7 * t)); }, 1.4,
             [](double t) {
                 // Pulses the loudness at 6.6 beats a second. The floor of 0.45 keeps the air from
                 // dropping out between pulses.
                 return swell(t, 0.62) * (0.45 + 0.55 * std::fabs(std::sin(2 * M_PI * 3.3 * t)));
             });
     }},
    {"shield", "a ringing clang of a blow on a metal shield",
     [](SfxContext&) {
         Buffer b = strike(0.8, 420, {1.0, 2.32, 3.1, 4.5, 5.9, 7.8}, 0.22, 0.75);
         mix(b, noise(0.08, 12, constant(3000), 0.7, [](double t) { return perc(t, 0.0005, 0.015); }), 0,
             0.8);
         return b;
     }},
    // ranged and magic
    {"arrow", "a bowstring's twang and the hiss of an arrow",
     [](SfxContext&) {
         Buffer b = pluck(0.3, 165, 0.07, 13);
         // Only the string is dulled: the filter works in place, so it has to run before the hiss
         // is mixed in.
         lowpass(b, constant(2500));
         // The hiss is held back 0.03 s behind the string, as swell() gives 0 for negative time,
         // and it ends together with the buffer (0.03 + 0.27 = 0.3 s).
         mix(b, noise(
                    0.3, 14, [](double t) { return glide(t, 0.3, 3500, 1500); }, 1.5,
                    [](double t) { return 0.5 * swell(t - 0.03, 0.27); }));
         return b;
     }},
    {"arrow_hit", "the thunk of an arrow striking home",
     [](SfxContext&) {
         Buffer b = thump(0.2, 220, 80, 0.03, 0.5, 15);
         mix(b, strike(0.2, 720, {1.0, 2.1, 3.3}, 0.03, 0.5), 0, 0.5);
         return b;
     }},
    {"fireball", "a roaring ball of flame thrown",
     [](SfxContext&) {
         // The cutoff rises from 400 to 2200 Hz, so the roar opens up as it swells. "fire_hit"
         // does the reverse: it starts bright and closes down.
         Buffer b = noise_lowpass(
             0.8, 16, [](double t) { return glide(t, 0.8, 400, 2200); },
             [](double t) { return swell(t, 0.8); });
         mix(b, whoosh(0.8, 300, 1200, 1.4, 17), 0, 0.6);
         mix(b, crackle(0.8, 18, 60, 2500, [](double t) { return swell(t, 0.8); }), 0, 0.3);
         return b;
     }},
    {"fire_hit", "a burst of flame with crackling",
     [](SfxContext&) {
         Buffer b = noise_lowpass(
             0.7, 19, [](double t) { return glide(t, 0.5, 3500, 300); },
             [](double t) { return perc(t, 0.002, 0.15); });
         mix(b, crackle(0.7, 20, 120, 3000, [](double t) { return perc(t, 0.01, 0.2); }), 0, 0.35);
         return b;
     }},
    {"ice", "a cold crystalline shimmer of a frost shot",
     [](SfxContext&) {
         Buffer b = noise(0.6, 21, constant(6500), 1.5, [](double t) { return 0.5 * swell(t, 0.6); });
         // The pitches jump up and down instead of climbing, which makes a glitter and not a
         // scale. They start 0.06 s apart; the last begins at 0.34 s and rings past the noise, to
         // 0.74 s.
         const double freqs[] = {2350, 3120, 2780, 3710, 4180, 2960};
         for (int i = 0; i < 6; ++i)
             mix(b, strike(0.4, freqs[i], {1.0, 2.01}, 0.07, 0.3), 0.04 + 0.06 * i, 0.35);
         return b;
     }},
    {"freeze", "ice crackling as it locks around its target",
     [](SfxContext&) {
         // At 350 pops a second for 0.8 s about 280 are placed, thick enough to blend into one
         // crackle, and the envelope lets the early ones dominate.
         Buffer b = crackle(0.8, 22, 350, 4200, [](double t) { return 0.5 * perc(t, 0.01, 0.25); });
         mix(b, strike(0.8, 1900, {1.0, 1.52, 2.43, 3.17}, 0.3, 0.6), 0, 0.4);
         mix(b, noise(
                    0.8, 23, [](double t) { return glide(t, 0.8, 8000, 3000); }, 1.2,
                    [](double t) { return 0.4 * perc(t, 0.01, 0.2); }));
         return b;
     }},
    {"heal", "a soft rising arpeggio of glassy bells",
     [](SfxContext&) {
         Buffer b = chimes({523.3, 659.3, 784, 1046.5}, 0.1, 0.3);
         // A quiet high sine held under the bells. Its level trembles nine times a second between
         // 0.2 and 1.0 of the swell, so it never goes fully silent in the middle.
         mix(b, tone(1.0, Wave::SINE, constant(1568), [](double t) {
                 return 0.12 * swell(t, 1.0) * (0.6 + 0.4 * std::sin(2 * M_PI * 9 * t));
             }));
         return b;
     }},
    {"drain", "a dark wobbling tone sinking away",
     [](SfxContext&) {
         Buffer b = tone(
             0.7, Wave::SAW,
             [](double t) { return glide(t, 0.7, 560, 180) * (1 + 0.03 * std::sin(2 * M_PI * 7 * t)); },
             [](double t) { return swell(t, 0.7); });
         // The cutoff sinks along with the pitch and stays near three times its frequency (1800
         // over 560 Hz at the start, 500 over 180 at the end), so the tone keeps its colour while
         // it falls. The noise is added afterwards and is not filtered here.
         lowpass(
             b, [](double t) { return glide(t, 0.7, 1800, 500); }, 2.0);
         mix(b, noise_lowpass(0.7, 24, constant(500), [](double t) { return 0.4 * swell(t, 0.7); }));
         return b;
     }},
    {"bomb_throw", "a lob through the air with a fizzing fuse",
     [](SfxContext&) {
         Buffer b = whoosh(0.35, 300, 1300, 1.0, 25);
         // The sine of 23 Hz makes the fizz sputter between 0.4 and 1.0 of its envelope. It
         // outlasts the whoosh by 0.1 s.
         mix(b, noise(0.45, 26, constant(5200), 3.0, [](double t) {
                 return 0.35 * perc(t, 0.02, 0.3) * (0.7 + 0.3 * std::sin(2 * M_PI * 23 * t));
             }));
         return b;
     }},
    {"explosion", "a deep boom with a rolling rumble and falling debris",
     [](SfxContext&) {
         // Four layers take over from one another: this low boom, a bright blast whose cutoff
         // closes from 4500 to 150 Hz, a slower rumble, and the debris. The first three run 1.6 s
         // and set the length.
         Buffer b = tone(
             1.6, Wave::SINE, [](double t) { return glide(t, 0.5, 75, 32); },
             [](double t) { return perc(t, 0.004, 0.35); });
         mix(b,
             noise_lowpass(
                 1.6, 27, [](double t) { return glide(t, 0.9, 4500, 150); },
                 [](double t) { return perc(t, 0.002, 0.35); }),
             0, 1.2);
         mix(b, noise_lowpass(1.6, 28, constant(180), [](double t) { return 0.9 * perc(t, 0.05, 0.6); }), 0,
             1.0);
         // The delay counts twice: the layer is placed at 0.1 s and its envelope is silent for
         // another 0.1 s, so debris is first heard at 0.2 s. It ends at 1.5 s, inside the buffer.
         mix(b, crackle(1.4, 29, 40, 1800, [](double t) { return perc(t - 0.1, 0.05, 0.4); }), 0.1, 0.5);
         return b;
     }},
    // hits and bodies
    {"hit", "a punchy blow landing", [](SfxContext&) { return thump(0.22, 190, 70, 0.045, 1.1, 30); }},
    {"hit_heavy", "a crunching heavy blow",
     [](SfxContext&) {
         Buffer b = thump(0.45, 150, 60, 0.11, 1.0, 31);
         mix(b, noise_lowpass(
                    0.4, 32, [](double t) { return glide(t, 0.3, 2800, 300); },
                    [](double t) { return perc(t, 0.001, 0.07); }));
         // Dense but brief: 200 pops a second fading within about 0.05 s leave some ten that are
         // clearly heard, which gives the crunch.
         mix(b, crackle(0.3, 33, 200, 1500, [](double t) { return perc(t, 0.002, 0.05); }), 0, 0.6);
         return b;
     }},
    {"death", "a body falling to the ground with a fading sigh of magic",
     [](SfxContext&) {
         Buffer b = thump(0.5, 120, 60, 0.13, 0.6, 34);
         // A second, softer and lower thump 0.2 s after the first makes the body land in two
         // stages. The sigh is the longest layer and sets the length at 0.9 s.
         mix(b, thump(0.4, 100, 55, 0.08, 0.5, 35), 0.2, 0.6);
         mix(b, tone(
                    0.9, Wave::TRIANGLE, [](double t) { return glide(t, 0.9, 520, 180); },
                    [](double t) { return 0.25 * swell(t, 0.9); }));
         return b;
     }},
    {"pop", "a small bubbly pop",
     [](SfxContext&) {
         // The rise takes only 0.04 s of the 0.1; the upward sweep is what makes it a bubble,
         // where a falling one would sound like a knock.
         return tone(
             0.1, Wave::SINE, [](double t) { return glide(t, 0.04, 380, 1300); },
             [](double t) { return perc(t, 0.001, 0.025); });
     }},
    {"splash", "a splash of water with falling drops",
     [](SfxContext&) {
         Buffer b = noise(0.7, 36, constant(900), 0.6, [](double t) { return perc(t, 0.004, 0.12); });
         mix(b, noise(0.7, 37, constant(4000), 0.8, [](double t) { return 0.4 * perc(t, 0.01, 0.2); }));
         // Pairs of start time in seconds and pitch in Hz. The last drop ends at 0.53 s, before
         // the 0.7 s of spray runs out.
         const double drops[][2] = {{0.08, 900}, {0.15, 1300}, {0.21, 1100},
                                    {0.3, 1600}, {0.38, 1250}, {0.47, 1800}};
         for (const auto& d : drops) {
             // Copied into a local so that the curve can capture it by value. Each drop slides up
             // by 1.8 in 0.03 s, the first from 900 to 1620 Hz.
             double f = d[1];
             mix(b,
                 tone(
                     0.06, Wave::SINE, [f](double t) { return glide(t, 0.03, f, f * 1.8); },
                     [](double t) { return perc(t, 0.001, 0.012); }),
                 d[0], 0.3);
         }
         return b;
     }},
    // world
    {"chop", "an axe biting into wood",
     [](SfxContext&) {
         Buffer b = noise(0.25, 38, constant(950), 1.4, [](double t) { return perc(t, 0.0008, 0.03); });
         mix(b, strike(0.25, 330, {1.0, 2.4, 3.9}, 0.05, 0.5), 0, 0.9);
         mix(b, thump(0.2, 140, 70, 0.03, 0.2, 39), 0, 0.6);
         return b;
     }},
    {"mine", "a pick ringing on stone",
     [](SfxContext&) {
         Buffer b = strike(0.35, 1900, {1.0, 2.6, 4.1, 6.3}, 0.045, 0.6);
         mix(b, noise(0.05, 40, constant(5000), 0.8, [](double t) { return perc(t, 0.0003, 0.006); }));
         mix(b, thump(0.2, 160, 90, 0.02, 0.3, 41), 0, 0.5);
         return b;
     }},
    {"deposit", "a sack dropped on the pile with a clatter",
     [](SfxContext&) {
         Buffer b = thump(0.3, 130, 75, 0.07, 0.7, 42);
         // Two light knocks after the sack, the second higher and quieter, as of pieces settling.
         mix(b, tap(620, 0.03, 0.5, 43), 0.06, 0.5);
         mix(b, tap(760, 0.025, 0.5, 44), 0.11, 0.4);
         return b;
     }},
    {"repair", "two hammer blows on wood and iron",
     [](SfxContext&) {
         Buffer b = strike(0.3, 1250, {1.0, 2.76, 5.4}, 0.06, 0.6);
         mix(b, thump(0.15, 180, 90, 0.02, 0.4, 45));
         // The second blow comes 0.17 s later with slightly lower pitches (1190 against 1250 Hz,
         // 170 against 180) and its own seed, so it does not sound like a copy of the first.
         mix(b, strike(0.3, 1190, {1.0, 2.76, 5.4}, 0.06, 0.6), 0.17, 0.9);
         mix(b, thump(0.15, 170, 85, 0.02, 0.4, 46), 0.17, 0.9);
         return b;
     }},
    {"gate_hit", "a heavy blow on a gate of timber and iron bands",
     [](SfxContext&) {
         Buffer b = thump(0.6, 105, 55, 0.1, 0.7, 47);
         mix(b, noise_lowpass(0.6, 48, constant(650), [](double t) { return perc(t, 0.002, 0.12); }));
         mix(b, strike(0.6, 310, {1.0, 2.3, 3.7, 5.1}, 0.15, 0.5), 0, 0.35);
         mix(b, crackle(0.2, 49, 150, 1600, [](double t) { return perc(t, 0.001, 0.04); }), 0, 0.4);
         return b;
     }},
    {"gate_break", "a gate bursting apart: a crash, splintering wood and falling beams",
     [](SfxContext&) {
         Buffer b = thump(1.6, 70, 30, 0.25, 0.6, 50);
         mix(b, noise_lowpass(
                    1.6, 51, [](double t) { return glide(t, 1.0, 3000, 200); },
                    [](double t) { return perc(t, 0.003, 0.3); }));
         mix(b, crackle(1.2, 52, 700, 2400, [](double t) { return perc(t, 0.005, 0.35); }), 0, 0.9);
         // Pairs of start time in seconds and starting pitch in Hz. Each beam drops an octave, the
         // first from 150 to 75 Hz. The pitch also serves as the noise seed, so two beams of equal
         // pitch would get the same slap. The last ends at 1.45 s, within the 1.6 s crash.
         const double beams[][2] = {{0.3, 150}, {0.55, 120}, {0.8, 170}, {1.05, 110}};
         for (const auto& d : beams)
             mix(b, thump(0.4, d[1], d[1] / 2, 0.06, 0.3, uint64_t(d[1])), d[0], 0.45);
         return b;
     }},
    {"respawn", "a rising shimmer of magic and a bright chord",
     [](SfxContext&) {
         Buffer b = tone(
             1.0, Wave::SINE, [](double t) { return glide(t, 0.6, 300, 1200); },
             [](double t) { return 0.4 * swell(t, 1.0); });
         // The chord enters at 0.35 s, before the sweep has reached its top at 0.6 s. Its last
         // bell starts at 0.47 s and rings for 1.5 s, so the sound lasts nearly 2 s although the
         // other layers stop at 1 s.
         mix(b, chimes({440, 554.4, 659.3}, 0.06, 0.3), 0.35, 0.8);
         mix(b, noise(
                    1.0, 53, [](double t) { return glide(t, 0.8, 1000, 8000); }, 1.5,
                    [](double t) { return 0.3 * swell(t, 1.0); }));
         return b;
     }},
    {"soul", "an airy ghostly tone with a sparkle: a soul or shard picked up",
     [](SfxContext&) {
         Buffer b = tone(
             0.7, Wave::SINE, [](double t) { return 660 * (1 + 0.015 * std::sin(2 * M_PI * 6 * t)); },
             [](double t) { return swell(t, 0.7); });
         // A second voice at 3:2 above the first, a fifth. The extra 1 in the sine shifts its
         // vibrato, so the two waver out of step and sound like separate voices.
         mix(b,
             tone(
                 0.7, Wave::SINE, [](double t) { return 990 * (1 + 0.015 * std::sin(2 * M_PI * 6 * t + 1)); },
                 [](double t) { return 0.6 * swell(t, 0.7); }));
         mix(b, strike(0.5, 2637, {1.0, 2.76}, 0.12, 0.3), 0.05, 0.4);
         return b;
     }},
    {"outpost", "a horn call rising: an outpost taken",
     [](SfxContext& c) {
         Score s = short_score("outpost", 132, 3);
         // Half a beat, a beat and a half and a beat of rest make the 3 beats of the score, and
         // the drum part below fills the same three.
         s.part("horn", 0, HORN).add("G4e >D5+G4q. rq", 96);
         s.part("drum", 9, 0).add("fe kq. rq");
         return from_font(c, s, 0.8);
     }},
    {"outpost_lost", "a horn call falling in a minor key: an outpost lost",
     [](SfxContext& c) {
         Score s = short_score("outpost_lost", 120, 3);
         s.part("horn", 0, HORN).add("G4e Eb4q. <C4q", 90);
         return from_font(c, s, 0.8);
     }},
    // egg
    {"egg_grab", "a quick scoop and a startled chirp: an egg taken",
     [](SfxContext&) {
         Buffer b = whoosh(0.16, 700, 2200, 1.2, 54);
         // The chirp starts at 0.1 s, before the scoop ends at 0.16 s, so the two join without a
         // gap.
         mix(b,
             tone(
                 0.18, Wave::TRIANGLE, [](double t) { return glide(t, 0.1, 1300, 2100); },
                 [](double t) { return swell(t, 0.18); }),
             0.1, 0.7);
         return b;
     }},
    {"egg_squeak", "a little creature's squeak from inside the egg",
     [](SfxContext&) {
         return tone(
             0.2, Wave::TRIANGLE,
             [](double t) {
                 // Two glides end to end, up for 0.07 s and down for the other 0.13. Both give
                 // 2300 Hz where they meet; if one end is changed, the other must follow or the
                 // pitch will jump.
                 return (t < 0.07 ? glide(t, 0.07, 1500, 2300) : glide(t - 0.07, 0.13, 2300, 1800)) *
                        (1 + 0.02 * std::sin(2 * M_PI * 32 * t));
             },
             [](double t) { return swell(t, 0.2); });
     }},
    {"egg_cry", "a baby dragon's wailing cry for help",
     [](SfxContext&) {
         Buffer b = tone(
             0.85, Wave::TRIANGLE,
             [](double t) {
                 // Rises for 0.3 s and wails down for 0.55, together the 0.85 s of the tone. Both
                 // halves meet at 1450 Hz and must keep doing so.
                 return (t < 0.3 ? glide(t, 0.3, 950, 1450) : glide(t - 0.3, 0.55, 1450, 850)) *
                        (1 + 0.025 * std::sin(2 * M_PI * 8 * t));
             },
             [](double t) { return swell(t, 0.85) * (0.75 + 0.25 * std::sin(2 * M_PI * 11 * t)); });
         mix(b, voice({{0.85, 700, 560, V::I, V::E, 0.3, 0.5}}, 55), 0, 0.5);
         return b;
     }},
    // voices: three variants of each bark, then the emotes
    {"vo_attack0", "\"Hah!\"",
     [](SfxContext&) {
         // Values left off the end of a syllable take the defaults of Syllable, which is why some
         // lists below are longer than others.
         return voice({{0.24, 230, 260, V::A, V::A, 0.25}}, 60);
     }},
    {"vo_attack1", "\"Hyah!\"",
     [](SfxContext&) {
         return voice({{0.3, 250, 320, V::E, V::A, 0.2}}, 61);
     }},
    {"vo_attack2", "\"Hup!\"",
     [](SfxContext&) {
         return voice({{0.17, 210, 240, V::U, V::A, 0.3}}, 62);
     }},
    {"vo_hurt0", "\"Oof!\"",
     [](SfxContext&) {
         return voice({{0.26, 240, 170, V::O, V::U, 0.3}}, 63);
     }},
    {"vo_hurt1", "\"Agh!\"",
     [](SfxContext&) {
         return voice({{0.3, 290, 200, V::A, V::A, 0.35}}, 64);
     }},
    {"vo_hurt2", "\"Eh!\"",
     [](SfxContext&) {
         return voice({{0.2, 310, 240, V::E, V::E, 0.25}}, 65);
     }},
    {"vo_die0", "a long falling \"Aaargh\"",
     [](SfxContext&) {
         return voice({{0.9, 270, 120, V::A, V::O, 0.3}}, 66);
     }},
    {"vo_die1", "a long falling \"Noooo\"",
     [](SfxContext&) {
         return voice({{0.8, 250, 140, V::O, V::U, 0.2}}, 67);
     }},
    {"vo_die2", "a fading groan \"Uuuh\"",
     [](SfxContext&) {
         return voice({{0.7, 210, 90, V::U, V::U, 0.35}}, 68);
     }},
    {"vo_cheer", "a rising \"Hoo-ray!\"",
     [](SfxContext&) {
         return voice({{0.18, 230, 250, V::U, V::O, 0.3, 0.8, 0.03}, {0.55, 280, 400, V::E, V::I, 0.15}}, 69);
     }},
    {"vo_laugh", "a bright \"Ha-ha-ha-ha\"",
     [](SfxContext&) {
         return voice({{0.1, 310, 300, V::A, V::A, 0.4, 1.0, 0.05},
                       {0.1, 295, 285, V::A, V::A, 0.4, 0.9, 0.05},
                       {0.1, 280, 270, V::A, V::A, 0.4, 0.85, 0.05},
                       {0.14, 265, 240, V::A, V::A, 0.45, 0.8}},
                      70);
     }},
    {"vo_help", "a high calling \"Hey! Hey!\"",
     [](SfxContext&) {
         return voice({{0.22, 330, 380, V::E, V::I, 0.2, 1.0, 0.1}, {0.3, 350, 420, V::E, V::I, 0.2}}, 71);
     }},
    {"vo_taunt", "a teasing sing-song \"Nya-nya-nyaa\"",
     [](SfxContext&) {
         return voice({{0.16, 392, 392, V::A, V::A, 0.1, 1.0, 0.02},
                       {0.12, 330, 330, V::A, V::A, 0.1, 0.9, 0.02},
                       {0.14, 440, 440, V::A, V::A, 0.1, 1.0, 0.02},
                       {0.16, 392, 392, V::A, V::A, 0.1, 0.9, 0.02},
                       {0.3, 330, 320, V::A, V::E, 0.1, 0.9}},
                      72);
     }},
    {"cluck", "a chicken's \"bok-bok\"",
     [](SfxContext&) {
         return voice({{0.07, 560, 440, V::A, V::O, 0.25, 1.0, 0.06}, {0.1, 600, 420, V::A, V::O, 0.25}}, 73);
     }},
};

} // namespace

// The reference stays good until the program ends. The table is filled during static
// initialisation, so it must not be read from another global's initialiser, which may run first.
const std::vector<SfxEntry>& sfx_table() {
    return TABLE;
}

} // namespace snd
