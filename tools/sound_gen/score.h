#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace snd {

// Note data for the sound font. A line is written as text, one token per note:
//
//   D5q      pitch (letter, # or b, octave) and length: w h q e s (whole to sixteenth), "." dotted,
//            "t" a third of a beat for triplets
//   D3+A3h   a chord: pitches joined by "+"
//   rq       a rest of that length
//   >D5q     accented; "<" plays it softly
//   kq se    drums (lower-case key, then length): k kick, s snare, x side stick, h closed hat,
//            o open hat, c crash, t low tom, f floor tom, m middle tom, b tambourine, w whistle
//   |        a bar line, only for the reader
struct Note {
    double beat;   // start, in beats from the start of the score
    double length; // in beats
    int key;       // MIDI key
    int velocity;
};

// One instrument of a score: its General MIDI program (the drum kit on channel 9), mix settings and notes.
struct Part {
    std::string name;
    int channel = 0;
    int program = 0;
    int volume = 100;   // channel volume 0..127
    int pan = 64;       // 0 left .. 127 right
    int reverb = 40;    // reverb send 0..127
    double gate = 0.92; // share of its written length a note sounds
    std::vector<Note> notes;
    double length = 0; // beats written so far

    // Appends a line of notation at the end of the part, moved by `transpose` semitones. Throws
    // std::runtime_error on a bad token.
    Part& add(std::string_view text, int velocity = 84, int transpose = 0);
    // Appends a note by key; for lines made in code (arpeggios, ostinatos) rather than written out.
    Part& note(int key, double beats, int velocity = 84);
    Part& rest(double beats);
};

struct Score {
    std::string name;
    double bpm = 120;
    int beats_per_bar = 4;
    int bars = 0;
    std::deque<Part> parts; // a deque, so a part taken by reference stays put while others are added

    double beats() const { return double(bars) * beats_per_bar; }
    double seconds() const { return beats() * 60.0 / bpm; }
    Part& part(std::string name, int channel, int program);
    // Throws std::runtime_error when a part's written length is not the score's: a loop must close.
    void check() const;
};

// The MIDI key of a pitch such as "F#4"; -1 when it is not one.
int key_of(std::string_view pitch);

} // namespace snd
