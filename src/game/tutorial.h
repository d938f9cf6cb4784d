#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/signal.h"
#include "platform/math/math.h"

class Match;

// Guides a new player through the first minutes of an offline match: a short list of steps that
// depends on the mode, each with an instruction, an optional point to head for and a test of the
// player's progress, then a closing message for 6 s. Nothing in the match waits for it.
class Tutorial {
public:
    static constexpr float WALK = 7.0f;
    static constexpr float CLOSING = 6.0f;

    // The match must have its local player; `touch` picks the touch wording of the first steps.
    Tutorial(Match& m, bool touch);

    int index = 0;
    bool skipped = false;
    plat::Signal<> finished;

    bool active() const { return !skipped && (index < step_count() || _closing_t > 0.0f); }
    void skip();
    int step_count() const { return int(_steps.size()); }
    const std::string& step_id() const;
    std::string text() const;
    std::optional<plat::Vec3> target() const;
    void update(float delta);

private:
    struct Step {
        std::string id;
        std::string text;
    };
    bool _done(const std::string& id) const;
    bool _team_scored() const;

    Match& _m;
    std::vector<Step> _steps;
    float _closing_t = 0.0f;
    float _walked = 0.0f;
    plat::Vec3 _last{0.0f};
    bool _attacked = false;
};
