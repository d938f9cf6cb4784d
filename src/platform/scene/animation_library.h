#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/animation.h"

namespace plat {

// Named clips in the order they were added, shared by many players (as
// std::shared_ptr<const AnimationLibrary> once built).
class AnimationLibrary {
public:
    // Adds the clip under the name; a clip already under that name is replaced in its place. A null clip
    // or an empty name is refused.
    bool add_animation(const std::string& name, std::shared_ptr<const Animation> animation);
    bool remove_animation(std::string_view name);
    bool has_animation(std::string_view name) const { return _by_name.find(name) != _by_name.end(); }
    // Null when there is no such clip.
    std::shared_ptr<const Animation> get_animation(std::string_view name) const;
    // Names in the order the clips were added.
    const std::vector<std::string>& animation_names() const { return _names; }
    int animation_count() const { return static_cast<int>(_names.size()); }

private:
    std::vector<std::string> _names;
    std::map<std::string, std::shared_ptr<const Animation>, std::less<>> _by_name;
};

} // namespace plat
