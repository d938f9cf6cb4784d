#pragma once

#include "units/kits/class_kit.h"

// The unarmed squire every fighter starts as: a punch that knocks carried things loose and a charged kick.
class SquireKit : public ClassKit {
public:
    float charge_max() const override { return 0.7f; }
    void quick() override;
    void charged(float power) override;
    float attack_range() const override { return 1.4f; }
    float aim_reach(float power) const override { return 1.6f + 2.0f * power; }
};
