#pragma once

#include <string>

#include "platform/ui/control.h"

// A rounded bar filled to `ratio` with a caption over it: the experience toward the next level.
class XpBar : public plat::Control {
public:
    XpBar();
    float ratio = 0.0f;
    std::string caption;

protected:
    void on_draw() override;
};
