#pragma once

#include "platform/ui/control.h"

// A round gold medal with the player's level, or a grey one with a lock.
class LevelMedal : public plat::Control {
public:
    LevelMedal();
    int level = 1;
    bool locked = false;

protected:
    void on_draw() override;
};
