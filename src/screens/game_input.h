#pragma once

#include "platform/input/input_event.h"

// The last stage of input, for what no control of the interface took: the fullscreen key, then the
// camera zoom of a played match (the mouse wheel and a pinch; the demo behind the title screen keeps
// its own camera).
class GameInput {
public:
    // True when some part of the game took the event.
    static bool handle(const plat::InputEvent& event);
};
