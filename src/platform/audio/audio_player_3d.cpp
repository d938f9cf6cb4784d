#include "platform/audio/audio_player_3d.h"

#include <algorithm>
#include <cmath>

namespace plat {

void AudioPlayer3D::set_position(Vec3 position) {
    _position = position;
    _apply();
}

void AudioPlayer3D::set_unit_distance(float metres) {
    if (metres > 0.0f && std::isfinite(metres)) _unit_distance = metres;
    _apply();
}

void AudioPlayer3D::set_max_distance(float metres) {
    if (metres >= 0.0f && std::isfinite(metres)) _max_distance = metres;
    _apply();
}

void AudioPlayer3D::set_panning_strength(float strength) {
    if (!std::isnan(strength)) _panning = std::clamp(strength, 0.0f, 1.0f);
    _apply();
}

float AudioPlayer3D::_spatial_gain(const Transform3D& listener, Vec3* direction) const {
    *direction = Vec3(0.0f, 0.0f, -1.0f);
    Vec3 offset = _position - listener.origin;
    // In the listener's frame: x to its right, y up, z behind.
    Vec3 local(glm::dot(offset, safe_normalized(listener.basis.x())),
               glm::dot(offset, safe_normalized(listener.basis.y())),
               glm::dot(offset, safe_normalized(listener.basis.z())));
    float distance = glm::length(local);
    if (!std::isfinite(distance)) return 0.0f;
    if (_max_distance > 0.0f && distance > _max_distance) return 0.0f;
    if (distance > 1e-4f) {
        // Only the left-right part is kept, scaled by the panning strength, so the sound never swaps
        // sides or drifts in height.
        float side = std::clamp(local.x / distance * _panning, -1.0f, 1.0f);
        *direction = Vec3(side, 0.0f, -std::sqrt(1.0f - side * side));
    }
    return _unit_distance / std::max(distance, _unit_distance);
}

} // namespace plat
