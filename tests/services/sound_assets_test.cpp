// The generated sounds against the game: every name the code plays has its file and every file is played,
// each effect is a clean mono sound at the shared loudness, and the music loops without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "platform/core/files.h"
#include "services/audio.h"

namespace fs = std::filesystem;

namespace {

constexpr int RATE = 48000;

// Where the literal starting at `i` ends (just past its closing quote): a string, a raw string or a
// character literal such as '"'. `i` itself when no literal starts there; the end of the text when it
// never closes.
size_t literal_end(const std::string& s, size_t i) {
    auto past = [&](size_t pos, size_t len) { return pos == std::string::npos ? s.size() : pos + len; };
    if (s.compare(i, 2, "R\"") == 0) {
        size_t open = s.find('(', i);
        if (open == std::string::npos) return s.size();
        std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
        return past(s.find(close, open), close.size());
    }
    if (s[i] != '"' && s[i] != '\'') return i;
    size_t j = i + 1;
    while (j < s.size() && s[j] != s[i]) j += s[j] == '\\' ? 2 : 1;
    return std::min(j + 1, s.size());
}

// The source with its comments taken out, its literals kept whole.
std::string without_comments(const std::string& src) {
    std::string out;
    for (size_t i = 0; i < src.size();) {
        if (src.compare(i, 2, "//") == 0) {
            size_t end = src.find('\n', i);
            i = end == std::string::npos ? src.size() : end;
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
        } else if (size_t end = literal_end(src, i); end > i) {
            out += src.substr(i, end - i);
            i = end;
        } else {
            out += src[i++];
        }
    }
    return out;
}

// Sounds named in a call to play, play_at, bark (which adds its variant 0 to 2 to the name) or the
// interface's sound, and every string literal that names a sound, as tables of sounds do (the emotes);
// comments left out.
struct PlayedNames {
    std::set<std::string> called;
    std::set<std::string> named;
};

PlayedNames played_names(const std::string& src) {
    static const std::set<std::string> KNOWN(Audio::SFX.begin(), Audio::SFX.end());
    PlayedNames out;
    std::string code = without_comments(src);
    auto word = [&](size_t i) {
        return i < code.size() && (std::isalnum((unsigned char)code[i]) || code[i] == '_');
    };
    auto skip_space = [&](size_t i) {
        while (i < code.size() && std::isspace((unsigned char)code[i])) ++i;
        return i;
    };
    for (size_t i = 0; i < code.size();) {
        if (size_t end = literal_end(code, i); end > i) {
            std::string text = code.substr(i + 1, end - i - 2);
            if (code[i] == '"' && KNOWN.count(text)) out.named.insert(text);
            i = end;
        } else if (word(i) && (i == 0 || !word(i - 1))) {
            size_t j = i;
            while (word(j)) ++j;
            std::string name = code.substr(i, j - i);
            size_t k = skip_space(j);
            if ((name == "play" || name == "play_at" || name == "bark" || name == "sound") &&
                k < code.size() && code[k] == '(') {
                k = skip_space(k + 1);
                std::string sound =
                    k < code.size() && code[k] == '"' ? code.substr(k + 1, literal_end(code, k) - k - 2) : "";
                // Animation players play clips too; their names are capitalised ("Death_A"), sound names
                // never.
                bool sound_like = !sound.empty() && std::all_of(sound.begin(), sound.end(), [](char c) {
                    return std::islower((unsigned char)c) || std::isdigit((unsigned char)c) || c == '_';
                });
                if (sound_like) {
                    if (name == "bark")
                        for (int v = 0; v < 3; ++v) out.called.insert(sound + std::to_string(v));
                    else
                        out.called.insert(sound);
                }
            }
            i = j;
        } else {
            ++i;
        }
    }
    for (const std::string& name : out.called) out.named.insert(name);
    return out;
}

// Interface sounds whose callers (the title screen's pages) do not play them yet. Once one is played, the
// test asks for it to be taken off.
const std::set<std::string> NOT_YET_PLAYED = {};

std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".wav") out.insert(e.path().stem().string());
    return out;
}

double db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9));
}

// One channel of a stream as floats, full scale 1.
std::vector<double> channel(const plat::AudioStream& s, int c) {
    std::vector<double> out;
    const auto& v = s.samples();
    for (size_t i = size_t(c); i < v.size(); i += size_t(s.channels())) out.push_back(v[i] / 32768.0);
    return out;
}

double rms(const std::vector<double>& x, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / double(count));
}

} // namespace

TEST(SoundAssets, TheScannerFindsPlayedNames) {
    PlayedNames p =
        played_names("sv.play_at(\"hit\", pos); GameServices::get().play(\"beep\");\n"
                     "// play(\"swing\") in a comment\n/* play_at(\"spin\") */ bark(\"vo_hurt\");\n"
                     "{N_(\"Hooray!\"), \"vo_cheer\", \"ffe27a\"}; c = '\"'; play(name); play(\"nope\");\n"
                     "s = R\"x(play(\"pop\") \"chop\")x\"; t = \"a // \\\"heal\\\" b\"; play_at(\"mine\");\n"
                     "anim->play(\"Death_A\", 0.1f); UiTheme::sound(\"ui_move\", -6.0);\n");
    // A raw string and an escaped quote hide nothing after them; their contents are no calls.
    EXPECT_EQ(p.called, (std::set<std::string>{"hit", "beep", "vo_hurt0", "vo_hurt1", "vo_hurt2", "nope",
                                               "mine", "ui_move"}));
    EXPECT_EQ(p.named, (std::set<std::string>{"hit", "beep", "vo_hurt0", "vo_hurt1", "vo_hurt2", "nope",
                                              "vo_cheer", "mine", "ui_move"}));
}

TEST(SoundAssets, EveryPlayedNameHasAFileAndEveryFileIsPlayed) {
    const std::set<std::string> known(Audio::SFX.begin(), Audio::SFX.end());
    EXPECT_EQ(files_in(fs::path(plat::asset_dir()) / "audio/sfx"), known)
        << "the effect files are the sound list";
    EXPECT_EQ(files_in(fs::path(plat::asset_dir()) / "audio/music"),
              std::set<std::string>(Audio::MUSIC.begin(), Audio::MUSIC.end()));

    std::set<std::string> named;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(QV_SOURCE_DIR) / "src")) {
        std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        if (e.path().parent_path().filename() == "services" && e.path().stem() == "audio") continue;
        std::optional<std::string> src = plat::read_file(e.path().string());
        ASSERT_TRUE(src) << e.path();
        PlayedNames p = played_names(*src);
        for (const std::string& name : p.called)
            EXPECT_TRUE(known.count(name))
                << "\"" << name << "\" is played in " << e.path() << " but is no sound";
        named.insert(p.named.begin(), p.named.end());
    }
    for (const std::string& name : known) {
        if (NOT_YET_PLAYED.count(name))
            EXPECT_FALSE(named.count(name)) << "\"" << name << "\" is played now: take it off NOT_YET_PLAYED";
        else
            EXPECT_TRUE(named.count(name)) << "no code plays \"" << name << "\"";
    }
}

// Each effect: a mono file (positional players need one channel) at the mixer's rate, neither a click nor
// a drone in length, its peak at -1 dBFS or a little below (a tonal one is held lower, so that no loudest
// 50 ms passes -8 dBFS RMS), and silent at both ends so it starts and stops without a click.
TEST(SoundAssets, EffectsAreCleanMonoSoundsOfOneLoudness) {
    for (const char* name : Audio::SFX) {
        SCOPED_TRACE(name);
        auto s = plat::AudioStream::load_wav(plat::asset_path(std::string("audio/sfx/") + name + ".wav"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->channels(), 1);
        EXPECT_EQ(s->sample_rate(), RATE);
        EXPECT_GT(s->length(), 0.04);
        EXPECT_LT(s->length(), 8.0);
        std::vector<double> x = channel(*s, 0);
        double peak = 0;
        for (double v : x) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(db(peak), -0.95);
        EXPECT_GE(db(peak), -6.0);
        size_t window = RATE / 20;
        double loudest = 0;
        for (size_t i = 0; i + window <= x.size(); i += window / 4)
            loudest = std::max(loudest, rms(x, i, window));
        EXPECT_LE(db(loudest), -7.9);
        EXPECT_LT(std::fabs(x.front()), 0.01);
        EXPECT_LT(std::fabs(x.back()), 0.01);
    }
}

// Each track: a stereo loop of at least a minute at one loudness, whose last sample runs on into its
// first with no jump larger than the music makes anywhere else, and whose level is the same on both
// sides of the join.
TEST(SoundAssets, MusicLoopsWithoutASeam) {
    for (const char* track : Audio::MUSIC) {
        SCOPED_TRACE(track);
        auto s = plat::AudioStream::load_wav(plat::asset_path(std::string("audio/music/") + track + ".wav"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->channels(), 2);
        EXPECT_EQ(s->sample_rate(), RATE);
        EXPECT_GE(s->length(), 60.0);
        for (int c = 0; c < 2; ++c) {
            std::vector<double> x = channel(*s, c);
            double peak = 0;
            std::vector<double> jumps;
            for (size_t i = 0; i < x.size(); ++i) {
                peak = std::max(peak, std::fabs(x[i]));
                if (i + 1 < x.size()) jumps.push_back(std::fabs(x[i + 1] - x[i]));
            }
            std::nth_element(jumps.begin(), jumps.begin() + ptrdiff_t(jumps.size() * 999 / 1000),
                             jumps.end());
            double usual_jump = jumps[jumps.size() * 999 / 1000];
            EXPECT_LE(db(peak), -0.95);
            EXPECT_NEAR(db(rms(x, 0, x.size())), -18.0, 3.0);
            EXPECT_LE(std::fabs(x.back() - x.front()), usual_jump);
            size_t quarter = RATE / 4;
            EXPECT_NEAR(db(rms(x, 0, quarter)), db(rms(x, x.size() - quarter, quarter)), 6.0);
        }
    }
}

TEST(SoundAssets, TheAudioServiceLoadsEverySoundAndTrack) {
    plat::AudioServer server(plat::AudioServer::Backend::NONE);
    Audio audio(server);
    for (const char* name : Audio::SFX) EXPECT_TRUE(audio.has_sound(name)) << name;
    for (const char* track : Audio::MUSIC) EXPECT_TRUE(audio.has_music(track)) << track;
}
