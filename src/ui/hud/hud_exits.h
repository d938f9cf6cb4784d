#pragma once

#include <functional>
#include <string>

#include "core/match_config.h"

// The ways out of a match that the pause menu and the results screen offer: the screen that owns the
// match display fills them from the screen router. An empty one does nothing.
struct HudExits {
    std::function<void()> restart;                   // the same configuration again
    std::function<void(const std::string&)> menu;    // the title screen with a page ("", "lan", ...)
    std::function<void(const MatchConfig&)> match;   // a new match with this configuration
};
