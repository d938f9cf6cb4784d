/*
 * Keeps one entry per name by searching before adding, so setting a name again replaces its value
 * in place.
 */
#include "platform/scene/uniform_set.h"

namespace plat {

void UniformSet::set(std::string_view name, UniformValue value) {
    for (auto& [key, v] : _entries)
        if (key == name) {
            v = std::move(value);
            return;
        }
    _entries.emplace_back(std::string(name), std::move(value));
}

const UniformValue* UniformSet::get(std::string_view name) const {
    // The result points into the vector, so adding a new name or erasing one can invalidate it.
    for (const auto& [key, v] : _entries)
        if (key == name) return &v;
    return nullptr;
}

bool UniformSet::erase(std::string_view name) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
        if (it->first == name) {
            _entries.erase(it);
            return true;
        }
    return false;
}

} // namespace plat
