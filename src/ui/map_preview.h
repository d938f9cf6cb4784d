#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/image/texture_2d.h"
#include "platform/ui/control.h"
#include "world/map_data.h"

// A map seen from above before a match: its terrain, the castles in their team colours with their eggs,
// the shrines, and a "Du" mark over the chosen team's spawn. Each map is generated and pictured once per
// run; the running match's map stays the current one.
class MapPreview : public plat::Control {
public:
    MapPreview();

    void show_map(const std::string& id, int team);
    const std::shared_ptr<const MapData>& map() const { return _map; }
    int team() const { return _team; }

protected:
    void on_draw() override;

private:
    struct Entry {
        std::shared_ptr<const MapData> map;
        std::shared_ptr<const plat::Texture2D> texture;
    };
    static std::map<std::string, Entry, std::less<>>& _cache();

    std::shared_ptr<const MapData> _map;
    std::shared_ptr<const plat::Texture2D> _texture;
    int _team = 0;
};
