#pragma once

#include <memory>
#include <vector>

#include "platform/image/texture_2d.h"
#include "platform/ui/control.h"

class Match;
class Unit;
class MapData;

// The map in the top right corner: the terrain at one pixel per cell, the castles in their team colours
// and live marks for shrines, outposts, fighters, whelps, souls, the ball, the eggs and the camera's view.
// Enemy fighters show only where the local side can see them. Marks are redrawn every second frame.
class Minimap : public plat::Control {
public:
    static constexpr float SIGHT = 13.0f;
    static constexpr float SCALE = 2.4f; // px per cell
    static constexpr float FRAME = 4.0f;

    Minimap();

    // Keeps the match, makes the terrain picture and sets the size from the map.
    void setup(Match* match);
    static plat::Vec2 size_for(const MapData& map);
    // The minimap pixel of a world point, from the control's top-left corner.
    static plat::Vec2 map_point(plat::Vec3 world);
    // Whether the local side sees an enemy fighter: never while vanished, always while revealed, else
    // when a living fighter of `team` stands closer than SIGHT.
    static bool seen(const Unit& enemy, const std::vector<Unit*>& units, int team);

    void on_frame(double delta) override;
    plat::Vec2 get_minimum_size() const override { return _size; }

protected:
    void on_draw() override;

private:
    Match* _m = nullptr;
    std::shared_ptr<const plat::Texture2D> _terrain;
    plat::Vec2 _size{0.0f};
    uint64_t _frames = 0;
};
