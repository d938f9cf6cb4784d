/*
 * Keeps a map for lookup by name beside a vector that remembers insertion order; adding and
 * removing update both, so a name stands once in each.
 */
#include "platform/scene/animation_library.h"

#include <algorithm>

namespace plat {

bool AnimationLibrary::add_animation(const std::string& name, std::shared_ptr<const Animation> animation) {
    if (name.empty() || !animation) return false;
    auto [it, added] = _by_name.insert_or_assign(name, std::move(animation));
    (void)it;
    // Only a new name is appended; a replaced clip keeps its old place.
    if (added) _names.push_back(name);
    return true;
}

bool AnimationLibrary::remove_animation(std::string_view name) {
    auto it = _by_name.find(name);
    if (it == _by_name.end()) return false;
    _by_name.erase(it);
    _names.erase(std::find(_names.begin(), _names.end(), name));
    return true;
}

std::shared_ptr<const Animation> AnimationLibrary::get_animation(std::string_view name) const {
    auto it = _by_name.find(name);
    return it == _by_name.end() ? nullptr : it->second;
}

} // namespace plat
