#pragma once

namespace snd {

// General MIDI programs of the instruments the scores use (the drum kit is channel 9 instead).
enum Program {
    GLOCKENSPIEL = 9,
    NYLON_GUITAR = 24, // the lute
    CONTRABASS = 43,
    TREMOLO_STRINGS = 44,
    PIZZICATO = 45,
    HARP = 46,
    TIMPANI = 47,
    STRINGS = 48,
    SLOW_STRINGS = 49,
    TRUMPET = 56,
    TUBA = 58,
    HORN = 60,
    OBOE = 68,
    FLUTE = 73,
    RECORDER = 74,
    FIDDLE = 110,
};

} // namespace snd
