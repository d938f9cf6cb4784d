#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class Match;
class Unit;

// The table of every fighter, one column per team, ranked by points, with the team's score and kills
// and five statistics per fighter. It draws itself from the match's live state.
class ScoreTable : public plat::Control {
public:
    static constexpr float BASE_W = 440.0f;
    static constexpr float GAP = 20.0f;
    static constexpr float HEAD = 62.0f;
    static constexpr float ROW = 35.0f;
    static constexpr float COLS[5] = {-212.0f, -168.0f, -124.0f, -80.0f, -36.0f};

    explicit ScoreTable(Match* match);

    static float points(const Unit& u);
    // The team's fighters by points, highest first; equal points keep the unit order, so rows never
    // swap places from one frame to the next.
    static std::vector<const Unit*> ranked(const std::vector<Unit*>& units, int team);
    // The name shortened by two characters at a time (never below 3) until `fits` accepts it, with "…"
    // when it was cut. Characters, not bytes, are removed.
    static std::string fit_name(const std::string& name, const std::function<bool(const std::string&)>& fits);
    static float name_limit(int teams) { return teams > 2 ? 100.0f : 130.0f; }

    Match* m = nullptr;

    void on_enter_tree() override;
    plat::Vec2 get_minimum_size() const override { return _min; }

protected:
    void on_draw() override;

private:
    void _text(plat::Vec2 at, const std::string& s, int size, const plat::Color& c, bool centred, bool bold);

    float _w = BASE_W;
    float _k = 1.0f;
    plat::Vec2 _min{0.0f};
};
