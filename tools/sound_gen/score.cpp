/*
 * Reads a small text notation into the notes of a part. Part::add splits the text at blanks,
 * decodes each token with key_of or drum_key and length_of, and places it at the part's running
 * length in beats, which notes and rests both push forward. A token that cannot be read throws
 * through bad. Score::check compares the finished parts with the score's own length.
 */
#include "score.h"

#include <cmath>
#include <stdexcept>

namespace snd {

namespace {

// General MIDI drum keys. 'r' is not among them, as Part::add takes it for a rest before asking
// here.
int drum_key(char c) {
    switch (c) {
    case 'k':
        return 36;
    case 's':
        return 38;
    case 'x':
        return 37;
    case 'h':
        return 42;
    case 'o':
        return 46;
    case 'c':
        return 49;
    case 't':
        return 45;
    case 'f':
        return 41;
    case 'm':
        return 48;
    case 'b':
        return 54;
    case 'w':
        return 72;
    default:
        return -1;
    }
}

// The length written after a note: w h q e s, then "." or "t". Zero when the text is not a length.
double length_of(std::string_view s) {
    if (s.empty()) return 0;
    double beats = 0;
    switch (s[0]) {
    case 'w':
        beats = 4;
        break;
    case 'h':
        beats = 2;
        break;
    case 'q':
        beats = 1;
        break;
    case 'e':
        beats = 0.5;
        break;
    case 's':
        beats = 0.25;
        break;
    default:
        return 0;
    }
    // One mark at most: "q." is 1.5 beats and "qt" two thirds of one, while "q.." gives 0, which
    // Part::add reports as an error.
    std::string_view mod = s.substr(1);
    if (mod.empty()) return beats;
    if (mod == ".") return beats * 1.5;
    if (mod == "t") return beats * 2.0 / 3.0;
    return 0;
}

[[noreturn]] void bad(std::string_view token, std::string_view why) {
    throw std::runtime_error("bad note \"" + std::string(token) + "\": " + std::string(why));
}

} // namespace

// Gives the MIDI key of a pitch, or -1. STEPS counts semitones up from C, so "C4" is 0 + 12 * 5 =
// 60 and "Bb4" is 11 - 1 + 60 = 70.
int key_of(std::string_view p) {
    static const int STEPS[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (p.size() < 2 || p[0] < 'A' || p[0] > 'G') return -1;
    int key = STEPS[p[0] - 'A'];
    size_t i = 1;
    if (p[i] == '#')
        ++key, ++i;
    else if (p[i] == 'b')
        --key, ++i;
    // The octave digit must be the last character. The size is tested first, so "C#" is refused
    // without reading past its end.
    if (i + 1 != p.size() || p[i] < '0' || p[i] > '8') return -1;
    return key + 12 * (p[i] - '0' + 1);
}

Part& Part::note(int key, double beats, int velocity) {
    notes.push_back({length, beats, key, velocity});
    length += beats;
    return *this;
}

Part& Part::rest(double beats) {
    length += beats;
    return *this;
}

Part& Part::add(std::string_view text, int velocity, int transpose) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(" \n\t", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(pos, end - pos);
        pos = end + 1;
        // Bar signs are skipped, not checked against the metre.
        if (token.empty() || token == "|") continue;
        int vel = velocity;
        std::string_view body = token;
        if (body[0] == '>' || body[0] == '<') {
            // ">kq" at 84 plays at 102. The sum is not limited here; FluidRenderer clamps it to 1
            // to 127.
            vel += body[0] == '>' ? 18 : -18;
            body.remove_prefix(1);
        }
        if (body.empty()) bad(token, "nothing after the accent");
        // Case decides: a small letter is a drum or a rest, anything else is read as pitches.
        if (body[0] >= 'a' && body[0] <= 'z') {
            double beats = length_of(body.substr(1));
            if (beats <= 0) bad(token, "no length");
            if (body[0] == 'r') {
                rest(beats);
                continue;
            }
            int key = drum_key(body[0]);
            if (key < 0) bad(token, "unknown drum");
            note(key, beats, vel);
            continue;
        }
        // Pitches joined by "+", the length after the last one.
        std::vector<int> keys;
        size_t p = 0;
        double beats = 0;
        while (true) {
            size_t plus = body.find('+', p);
            std::string_view pitch =
                body.substr(p, plus == std::string_view::npos ? std::string_view::npos : plus - p);
            if (plus == std::string_view::npos) {
                // The last pitch carries the length: the pitch is the longest prefix that reads as one.
                size_t split = pitch.size();
                while (split > 0 && key_of(pitch.substr(0, split)) < 0) --split;
                if (split == 0) bad(token, "no pitch");
                keys.push_back(key_of(pitch.substr(0, split)));
                beats = length_of(pitch.substr(split));
                break;
            }
            int key = key_of(pitch);
            if (key < 0) bad(token, "no pitch");
            keys.push_back(key);
            p = plus + 1;
        }
        if (beats <= 0) bad(token, "no length");
        // The keys share one start and the length is added once: "D3+A3h." sounds 50 and 57
        // together and moves on 3 beats, not 6. Drums are not transposed.
        for (int key : keys) notes.push_back({length, beats, key + transpose, vel});
        length += beats;
    }
    return *this;
}

// The reference is to the newest element of parts; fill one part before adding the next, since
// adding may move the elements.
Part& Score::part(std::string name, int channel, int program) {
    Part p;
    p.name = std::move(name);
    p.channel = channel;
    p.program = program;
    parts.push_back(std::move(p));
    return parts.back();
}

// The small tolerance allows for triplet lengths, which binary fractions cannot hold exactly.
void Score::check() const {
    for (const Part& p : parts)
        if (std::fabs(p.length - beats()) > 1e-6)
            throw std::runtime_error(name + ": part " + p.name + " is " + std::to_string(p.length) +
                                     " beats long, the score " + std::to_string(beats()));
}

} // namespace snd
