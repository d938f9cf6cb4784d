#pragma once

#include <vector>

#include "platform/core/rng.h"
#include "platform/ui/control.h"

// The shade over the demo match behind the title screen: dark bands at the top, the bottom and the
// sides, and embers rising through it.
class ShadeRect : public plat::Control {
public:
    static constexpr int EMBERS = 42;

    struct Ember {
        plat::Vec2 pos;
        plat::Vec2 vel;
        float age = 0.0f;
        float life = 1.0f;
        float size = 1.0f;
    };

    ShadeRect();
    const std::vector<Ember>& embers() const { return _embers; }

    void on_frame(double delta) override;

protected:
    void on_enter_tree() override;
    void on_draw() override;

private:
    // Anywhere on the screen at start, or just below the bottom edge when it replaces a burnt-out one.
    Ember _make(bool anywhere);

    std::vector<Ember> _embers;
    plat::Rng _rng;
};
