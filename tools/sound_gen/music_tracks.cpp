/*
 * Writes three pieces of music as scores, each built by its own function. A list of chord names
 * fixes the form and the number of bars; per_bar turns the chords into accompaniment, while tunes
 * and drums are written as text for Part::add. Parts run side by side from beat 0, so each one
 * fills its silent sections with rests. Score::check closes each function and throws if a part's
 * length does not match the score's.
 */
#include "music_tracks.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "gm_program.h"

namespace snd {

namespace {

// A chord by name ("Dm", "F#", "Bb"): its root's pitch class and whether it is minor.
struct Chord {
    int root;
    bool minor;

    // Borrows key_of by adding an octave, which the remainder then drops: "Bb" becomes "Bb4", key
    // 70, root 10, while "Bm" keeps only its "B", key 71, root 11. An empty name leaves just "4",
    // which key_of refuses, so back() is never reached on it.
    explicit Chord(std::string_view name) {
        int k = key_of(
            std::string(name.substr(0, name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1)) + "4");
        if (k < 0) throw std::runtime_error("bad chord " + std::string(name));
        root = k % 12;
        minor = name.back() == 'm';
    }
    // In semitones above the root.
    int third() const { return minor ? 3 : 4; }
    // The root's key at or above `low` and below low + 12.
    int root_from(int low) const { return low + ((root - low) % 12 + 12) % 12; }
};

using Chords = std::vector<std::string_view>;

// `a` is a copy, so a section can be used several times in one form. The names are views of string
// literals and stay valid however the lists are copied.
Chords operator+(Chords a, const Chords& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One bar per chord, made by `bar`.
template <class Bar> void per_bar(Part& p, const Chords& chords, Bar bar) {
    // `bar` has to lengthen the part by exactly one bar, or the chords drift away from the other
    // parts.
    for (std::string_view name : chords) bar(p, Chord(name));
}

Score menu() {
    // Calm: a recorder's tune in D dorian over a lute and a drone, in a lilting three.
    Score s;
    s.name = "menu";
    s.bpm = 108;
    s.beats_per_bar = 3;
    const Chords intro = {"Dm", "C", "G", "Dm"}, a = {"Dm", "F", "G", "Dm", "Dm", "F", "C", "Dm"},
                 b = {"F", "C", "G", "Am", "F", "C", "G", "A"}, outro = {"Dm", "F", "C", "Dm"};
    // 4 + 8 + 8 + 8 + 8 + 4 = 40 bars of three beats, so every part below has to come to 120
    // beats. A change to the form means changing the rests as well.
    const Chords all = intro + a + a + b + a + outro;
    s.bars = int(all.size());

    const char* tune_a =
        "A4q D5q E5q | F5h E5e D5e | D5q B4q G4q | A4h. | A4q D5q E5q | F5q G5q A5q | G5q E5q C5q | D5h.";
    const char* tune_a2 =
        "A4e B4e C5e D5e E5q | F5q E5q D5q | D5q. C5e B4q | A4q G4q A4q | D5q F5q A5q | C6q A5q F5q | "
        "G5q. F5e E5q | D5h.";
    const char* tune_b =
        "C6q A5q F5q | E5q G5q C6q | B5q. A5e G5q | A5h E5q | F5q A5q C6q | C6e B5e A5q G5q | "
        "G5q B5q D6q | A5q G5q E5q";
    Part& recorder = s.part("recorder", 0, RECORDER);
    recorder.volume = 96;
    recorder.pan = 70;
    recorder.reverb = 60;
    // The four bars of the intro; the text that follows covers a, a, b, a and the outro.
    recorder.rest(12)
        .add(tune_a, 80)
        .add(tune_a2, 84)
        .add(tune_b, 88)
        .add(tune_a2, 84)
        .add("F5h E5q | D5h C5q | E5h. | D5h.", 76);

    Part& flute = s.part("flute", 1, FLUTE);
    flute.volume = 88;
    flute.pan = 44;
    flute.reverb = 70;
    // Silent through the intro, a, a and b, 84 beats, then long notes under the last a.
    flute.rest(12 + 24 * 3).add("F4h. | A4h. | B4h. | F4h. | A4h. | C5h. | G4h. | F4h.", 70).rest(12);

    Part& lute = s.part("lute", 2, NYLON_GUITAR);
    lute.volume = 100;
    lute.pan = 54;
    lute.reverb = 50;
    per_bar(lute, all, [](Part& p, Chord c) {
        // The lowest root is key 43. Dm has root 2, which lands on 50, so its bar is 50, 57, 62,
        // 65, 62, 57: six half beats, with the root struck harder.
        int r = c.root_from(43);
        for (int k : {0, 7, 12, 12 + c.third(), 12, 7}) p.note(r + k, 0.5, k == 0 ? 76 : 62);
    });

    Part& drone = s.part("drone", 3, SLOW_STRINGS);
    drone.volume = 68;
    drone.reverb = 70;
    drone.gate = 1.0;
    // The same two notes under every chord. With a gate of 1 each bar's notes end on the frame
    // where the next bar's start.
    for (size_t i = 0; i < all.size(); ++i) drone.add("D3+A3h.", 60);

    Part& harp = s.part("harp", 4, HARP);
    harp.volume = 112;
    harp.pan = 84;
    harp.rest(12 + 16 * 3);
    per_bar(harp, b, [](Part& p, Chord c) {
        int r = c.root_from(55);
        // Half the bar is silent, then three half-beat notes fill the rest, an octave above the
        // root found.
        p.rest(1.5);
        for (int k : {0, c.third(), 7}) p.note(r + 12 + k, 0.5, 72);
    });
    harp.rest(12 * 3);

    Part& drum = s.part("frame drum", 9, 0);
    drum.rest(12 + 8 * 3);
    // 24 bars, from the second a to the end of the last one; the intro, first a and outro have no
    // drum.
    for (int i = 0; i < 24; ++i) drum.add("fq rq <bq", 64);
    drum.rest(12);
    s.check();
    return s;
}

Score battle() {
    // Driving: a fiddle's jig-like tune in D mixolydian, then a trumpet's, over staccato strings,
    // horn stabs, timpani and drums.
    Score s;
    s.name = "battle";
    s.bpm = 138;
    s.beats_per_bar = 4;
    const Chords intro = {"D", "C", "G", "D"}, a = {"D", "C", "G", "D", "D", "C", "G", "A"},
                 a2 = {"D", "C", "G", "D", "D", "C", "G", "D"}, b = {"G", "A", "D", "Bm", "G", "A", "D", "D"},
                 bridge = {"G", "A", "G", "A"};
    // Again 40 bars, now of four beats: 160 beats for each part.
    const Chords all = intro + a + a2 + b + a + bridge;
    s.bars = int(all.size());

    const std::string tune =
        "A4e D5e F#5e D5e A5q F#5q | G5e F#5e E5e D5e E5q C5q | D5e E5e D5e B4e G4q B4q | "
        "A4q F#4e G4e A4h | A4e D5e F#5e D5e A5q B5q | C6e B5e A5e G5e E5q G5q | "
        "B5e A5e G5e D5e B4q D5q | ";
    // The seven shared bars take one of two endings, to suit the last chord: A in `a`, D in `a2`.
    const std::string tune_a = tune + "C#5q E5q A5h", tune_a2 = tune + "D5q A4e F#4e D4h";
    const char* tune_b =
        "B4q. A4e G4q B4q | C#5q. B4e A4q C#5q | D5q F#5q A5q F#5q | D5h B4h | D5q B4q G5q D5q | "
        "E5q C#5q A5q E5q | F#5e E5e D5e E5e F#5q A5q | D5w";
    const char* tune_bridge =
        "B4e D5e G5e D5e B5q G5q | C#5e E5e A5e E5e C#6q A5q | B5e A5e G5e F#5e G5q D5q | "
        "E5e F#5e G5e A5e B5q C#6q";

    Part& fiddle = s.part("fiddle", 0, FIDDLE);
    fiddle.volume = 100;
    fiddle.pan = 58;
    fiddle.gate = 0.85;
    // The 32 beats of rest are section b, where the trumpet has the tune.
    fiddle.rest(16).add(tune_a, 92).add(tune_a2, 94).rest(32).add(tune_a, 96).add(tune_bridge, 90);

    Part& trumpet = s.part("trumpet", 1, TRUMPET);
    trumpet.volume = 92;
    trumpet.pan = 72;
    trumpet.rest(16 + 64).add(tune_b, 92).rest(48);

    Part& flute = s.part("flute", 2, FLUTE);
    flute.volume = 72;
    flute.pan = 80;
    flute.gate = 0.8;
    flute.rest(16 + 96);
    // The last round of the tune doubled an octave up.
    flute.add(tune_a, 80, 12);
    flute.rest(16);

    Part& strings = s.part("strings", 3, STRINGS);
    strings.volume = 84;
    strings.pan = 40;
    // A half-beat note sounds for 0.5 * 0.45 = 0.225 beats, which makes the part staccato.
    strings.gate = 0.45;
    per_bar(strings, all, [](Part& p, Chord c) {
        int r = c.root_from(55);
        for (int k : {0, 7, 12, 7, 0, 7, 12 + c.third(), 7}) p.note(r + k, 0.5, k == 0 ? 80 : 66);
    });

    Part& bass = s.part("bass", 4, PIZZICATO);
    bass.volume = 78;
    per_bar(bass, all, [](Part& p, Chord c) {
        int r = c.root_from(38);
        for (int k : {0, 0, 12, 0, 7, 0, 12, 7}) p.note(r + k, 0.5, k == 0 ? 92 : 76);
    });

    Part& horns = s.part("horns", 5, HORN);
    horns.volume = 70;
    horns.pan = 50;
    per_bar(horns, all, [](Part& p, Chord c) {
        int r = c.root_from(55);
        int key[] = {r, r + c.third(), r + 7};
        // Pushed straight into notes, because note() would move the part on after each key and
        // break the chord into single notes. The rests do the moving instead: 1.5 + 2.5 = 4 beats.
        for (int k : key) p.notes.push_back({p.length, 1.5, k, 78});
        p.rest(1.5);
        for (int k : key) p.notes.push_back({p.length, 0.5, k, 70});
        p.rest(2.5);
    });

    Part& timpani = s.part("timpani", 6, TIMPANI);
    timpani.volume = 96;
    per_bar(timpani, all, [](Part& p, Chord c) {
        int r = c.root_from(38);
        // The last note is the fifth dropped an octave, five semitones below the root: 33 when the
        // root is 38.
        p.note(r, 1, 96).rest(1).note(r, 1, 80).note(r, 0.5, 70).note(r + 7 - 12, 0.5, 76);
    });

    Part& kick = s.part("kick", 9, 0);
    for (int i = 0; i < s.bars; ++i) kick.add(">kq rq ke ke rq", 84);
    Part& snare = s.part("snare", 9, 0);
    // The intro is four bars and the sections after it start every eight, so i % 8 == 3 picks the
    // bar just before a section (3, 11, 19, 27, 35) for the roll. The crash below uses i % 8 == 4
    // for each section's first bar.
    for (int i = 0; i < s.bars; ++i) snare.add(i % 8 == 3 ? "rq sq se se ss ss ss >ss" : "rq sq rq >sq", 72);
    Part& tambourine = s.part("tambourine", 9, 0);
    for (int i = 0; i < s.bars; ++i) tambourine.add("be <be be <be be <be be <be", 64);
    Part& crash = s.part("crash", 9, 0);
    for (int i = 0; i < s.bars; ++i) crash.add(i % 8 == 4 ? "cw" : "rw", 80);
    s.check();
    return s;
}

Score tension() {
    // Urgent: horn calls in D minor over a racing string ostinato, pounding timpani and drums, then a
    // trumpet over tremolo strings.
    Score s;
    s.name = "tension";
    s.bpm = 152;
    s.beats_per_bar = 4;
    const Chords intro = {"Dm", "Dm", "Bb", "A"}, a = {"Dm", "Dm", "Bb", "A", "Dm", "Dm", "Gm", "A"},
                 b = {"Bb", "C", "Dm", "A", "Bb", "C", "A", "A"};
    // The intro's chords come back at the end, so the loop closes on the harmony it opens with. In
    // all 40 bars, 160 beats.
    const Chords all = intro + a + a + b + b + intro;
    s.bars = int(all.size());

    const char* call =
        "D4h A4h | G4q F4q E4q D4q | F4h D4h | E4w | D4h A4h | C5q Bb4q A4q G4q | Bb4h G4h | A4h C#5h";
    const char* climb =
        "F5q D5q Bb4q D5q | E5q C5q G4q C5q | F5q. E5e D5h | C#5h E5h | F5e G5e F5e D5e Bb4h | "
        "G5e A5e G5e E5e C5h | A5q G5q F5q E5q | E5h C#5h";

    Part& horns = s.part("horns", 0, HORN);
    horns.volume = 104;
    horns.pan = 56;
    // The call is played twice, over both a sections; the 80 beats of rest cover b, b and the
    // closing intro.
    horns.add("D4w | rw | F4w | E4w", 80).add(call, 96).add(call, 100).rest(64 + 16);

    Part& oboe = s.part("oboe", 1, OBOE);
    oboe.volume = 74;
    oboe.pan = 80;
    oboe.rest(16 + 32);
    // The second call doubled an octave up.
    oboe.add(call, 84, 12);
    oboe.rest(64 + 16);

    Part& trumpet = s.part("trumpet", 2, TRUMPET);
    trumpet.volume = 112;
    trumpet.pan = 70;
    trumpet.rest(16 + 64).add(climb, 92).add(climb, 100).rest(16);

    Part& tremolo = s.part("tremolo", 3, TREMOLO_STRINGS);
    tremolo.volume = 84;
    tremolo.pan = 36;
    tremolo.gate = 1.0;
    tremolo.rest(16 + 64);
    per_bar(tremolo, b + b, [](Part& p, Chord c) {
        int r = c.root_from(62);
        // Three keys start together and last the whole bar; the rest after them moves the part on
        // once.
        for (int k : {0, c.third(), 7}) p.notes.push_back({p.length, 4, r + k, 64});
        p.rest(4);
    });
    tremolo.rest(16);

    Part& ostinato = s.part("ostinato", 4, STRINGS);
    ostinato.volume = 92;
    ostinato.pan = 44;
    ostinato.gate = 0.5;
    per_bar(ostinato, all, [](Part& p, Chord c) {
        int r = c.root_from(50);
        for (int k : {0, 0, 12, 0, 7, 0, 12, 7}) p.note(r + k, 0.5, k == 0 ? 86 : 70);
    });

    Part& bass = s.part("bass", 5, CONTRABASS);
    bass.volume = 96;
    bass.gate = 0.6;
    per_bar(bass, all, [](Part& p, Chord c) {
        int r = c.root_from(31);
        for (int i = 0; i < 4; ++i) p.note(r, 1, i == 0 ? 96 : 80);
    });

    Part& timpani = s.part("timpani", 6, TIMPANI);
    timpani.volume = 100;
    per_bar(timpani, all, [](Part& p, Chord c) {
        int r = c.root_from(38);
        p.note(r, 0.5, 100).note(r, 0.5, 74).rest(1).note(r, 0.5, 90).note(r, 0.5, 74).rest(1);
    });

    Part& kick = s.part("kick", 9, 0);
    // Drum letters: an accent mark raises or lowers only its own stroke, so here the first beat of
    // each bar is the loud one.
    for (int i = 0; i < s.bars; ++i) kick.add(">kq kq kq kq", 80);
    Part& snare = s.part("snare", 9, 0);
    for (int i = 0; i < s.bars; ++i)
        snare.add(i % 8 == 3 || i == s.bars - 1 ? "rq ss ss ss ss se se >ss ss ss >ss" : "rq >sq rq >sq", 74);
    Part& toms = s.part("toms", 9, 0);
    for (int i = 0; i < s.bars; ++i)
        toms.add(i < 4 || i >= s.bars - 4 ? "te te fe fe te <te fe <fe" : "rw", 70);
    Part& crash = s.part("crash", 9, 0);
    for (int i = 0; i < s.bars; ++i) crash.add(i % 8 == 4 ? "cw" : "rw", 80);
    s.check();
    return s;
}

} // namespace

// The scores are built afresh on every call. A bad chord, note or part length in one of them
// throws, and no list is returned.
std::vector<Score> music_tracks() {
    return {menu(), battle(), tension()};
}

} // namespace snd
