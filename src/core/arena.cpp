#include "core/arena.h"

#include <algorithm>

int Arena::unit_index(const Unit* u) const {
    auto it = std::find(units.begin(), units.end(), u);
    return it == units.end() ? -1 : int(it - units.begin());
}
