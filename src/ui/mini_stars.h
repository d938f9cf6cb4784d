#pragma once

#include "platform/ui/control.h"

// A row of three stars, the first `count` of them lit: a campaign chapter's rating.
class MiniStars : public plat::Control {
public:
    MiniStars();
    int count = 0;

protected:
    void on_draw() override;
};
