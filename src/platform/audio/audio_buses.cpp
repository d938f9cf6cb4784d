/*
 * Keeps the buses in one flat list where each refers to its parent by index, so the gain of a bus
 * is found by following those indices up to Master.
 */
#include "platform/audio/audio_buses.h"

#include <cmath>

#include "platform/math/math.h"

namespace plat {

// Master must stay at index 0 with a send of -1: unknown names fall back to 0, and -1 ends the
// walk in gain.
AudioBuses::AudioBuses() {
    _buses.push_back(Bus{std::string(MASTER), -1, 0.0f, false});
}

int AudioBuses::_index(std::string_view name) const {
    for (size_t i = 0; i < _buses.size(); ++i)
        if (_buses[i].name == name) return static_cast<int>(i);
    return -1;
}

void AudioBuses::add_bus(std::string_view name, std::string_view send) {
    if (_index(name) >= 0) return;
    // Looked up before the new bus is added, so a bus that names itself as its send goes to
    // Master.
    int parent = _index(send);
    // Sends only point at buses that existed before, so the chain always ends at Master.
    _buses.push_back(Bus{std::string(name), parent >= 0 ? parent : 0, 0.0f, false});
}

bool AudioBuses::has_bus(std::string_view name) const {
    return _index(name) >= 0;
}

std::vector<std::string> AudioBuses::names() const {
    std::vector<std::string> out;
    for (const Bus& b : _buses) out.push_back(b.name);
    return out;
}

void AudioBuses::set_volume_db(std::string_view name, float db) {
    int i = _index(name);
    if (i >= 0 && std::isfinite(db)) _buses[static_cast<size_t>(i)].volume_db = db;
}

float AudioBuses::volume_db(std::string_view name) const {
    int i = _index(name);
    return i >= 0 ? _buses[static_cast<size_t>(i)].volume_db : 0.0f;
}

void AudioBuses::set_mute(std::string_view name, bool mute) {
    int i = _index(name);
    if (i >= 0) _buses[static_cast<size_t>(i)].mute = mute;
}

bool AudioBuses::is_mute(std::string_view name) const {
    int i = _index(name);
    return i >= 0 && _buses[static_cast<size_t>(i)].mute;
}

// A mute anywhere on the way silences the result. A bus at -6 dB below a Master at -6 dB gives
// about 0.5 * 0.5 = 0.25.
float AudioBuses::gain(std::string_view name) const {
    int i = _index(name);
    if (i < 0) i = 0;
    float g = 1.0f;
    while (i >= 0) {
        const Bus& b = _buses[static_cast<size_t>(i)];
        if (b.mute) return 0.0f;
        g *= db_to_linear(b.volume_db);
        i = b.send;
    }
    return g;
}

} // namespace plat
