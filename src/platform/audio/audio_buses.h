#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Named mixing buses, each with a volume in dB and a mute, sending to a parent bus; "Master" is always
// there and sends nowhere. A bus's gain multiplies its own and all its parents' volumes.
class AudioBuses {
public:
    static constexpr std::string_view MASTER = "Master";

    AudioBuses();

    // A bus that exists already keeps its send; an unknown send means Master.
    void add_bus(std::string_view name, std::string_view send = MASTER);
    bool has_bus(std::string_view name) const;
    std::vector<std::string> names() const;

    // Non-finite volumes are ignored. Unknown buses are ignored and read as 0 dB and not muted.
    void set_volume_db(std::string_view name, float db);
    float volume_db(std::string_view name) const;
    void set_mute(std::string_view name, bool mute);
    bool is_mute(std::string_view name) const;

    // Linear gain of a bus and everything it sends to; an unknown bus plays through Master.
    float gain(std::string_view name) const;

private:
    struct Bus {
        std::string name;
        int send = -1;
        float volume_db = 0.0f;
        bool mute = false;
    };

    int _index(std::string_view name) const;

    std::vector<Bus> _buses;
};

} // namespace plat
