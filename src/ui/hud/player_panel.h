#pragma once

#include "platform/ui/control.h"

class Match;

// The local player's own state in the top left corner: class badge with the special's readiness, a
// health bar with a trailing damage chip, the carried item and, where it matters, the team's wood and
// ore and the upgrade progress of its racks.
class PlayerPanel : public plat::Control {
public:
    PlayerPanel();

    Match* m = nullptr;
    float shown() const { return _shown; }
    float chip() const { return _chip; }
    // Follows the health: the bar within about 0.2 s, the chip over about a second, at once on a heal.
    void advance(float delta);

    void on_frame(double delta) override;
    plat::Vec2 get_minimum_size() const override { return plat::Vec2(270.0f, 110.0f); }

protected:
    void on_draw() override;

private:
    float _shown = 1.0f;
    float _chip = 1.0f;
};
