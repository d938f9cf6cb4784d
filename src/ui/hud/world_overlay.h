#pragma once

#include <optional>

#include "game/interaction.h"
#include "platform/core/weak.h"
#include "platform/ui/control.h"

class Match;
class Unit;
class Egg;

// The lowest layer of the match display: marks anchored to world points through the match camera
// (health bars, the player's pointer, stun stars, the carry marker, the aim-assist ring, whelp and gate
// bars, outposts, eggs with edge arrows, the tutorial's objective, rack plates, priest beams, the ring
// around the interaction target and the floating texts). It reads the match and changes nothing.
class WorldOverlay : public plat::Control {
public:
    struct EdgeArrow {
        plat::Vec2 base;
        plat::Vec2 dir;
    };

    WorldOverlay();

    Match* m = nullptr;
    std::optional<plat::Vec3> objective;
    // The local player's interaction of this frame; its target is held weakly, so a target freed later
    // in the frame draws nothing.
    void set_interaction(const Interaction& it);
    Interaction::Kind interaction_kind() const { return _kind; }

    // Whether a screen point lies inside the view shrunk by the margin (a negative margin grows it).
    static bool on_screen(plat::Vec2 view, plat::Vec2 p, float margin);
    // Where an arrow at the edge of the band from y = top to the bottom less 110 px points at a projected
    // point (mirrored when it lies behind the camera); none when the point is at the band's centre.
    static std::optional<EdgeArrow> edge_arrow(plat::Vec2 view, float top, float inset, plat::Vec2 projected,
                                               bool behind);

    void on_frame(double delta) override;

protected:
    void on_draw() override;

private:
    plat::Vec2 _proj(plat::Vec3 p) const;
    bool _behind(plat::Vec3 p) const;
    void _bar(plat::Vec2 c, float w, float ratio, const plat::Color& color);
    void _text(plat::Vec2 at, const std::string& s, int size, const plat::Color& color);
    void _ring_pulse(plat::Vec2 c, float r, const plat::Color& color, float ms);
    void _beams(float ms);
    void _objective_marker(float ms);
    void _fighter_marks(float ms);
    void _assist_marker(float ms);
    void _egg_marker(const Egg& egg, float ms);
    void _rack_plates();
    void _interaction_ring(float ms);
    void _float_texts();

    Interaction::Kind _kind = Interaction::Kind::NONE;
    plat::Weak<plat::Node3D> _target;
};
