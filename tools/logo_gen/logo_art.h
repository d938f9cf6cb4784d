#pragma once

#include <string>

namespace logo {

// The game's logo: the castle emblem (a shield in two team colours holding a dragon egg) on the left and
// the word "Quillvarton" in gold with an ink outline on the right, centred at 64.5 % of the width, where
// the title screen writes its subtitle below. 1280 x 400 units, transparent around.
std::string logo_svg();

// The emblem alone, 256 x 256 units, for the desktop icon.
std::string icon_svg();

} // namespace logo
