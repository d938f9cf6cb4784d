#pragma once

#include <string>

#include "platform/ui/control.h"

// One icon of the icon art, as large as fits the control, centred.
class IconBox : public plat::Control {
public:
    explicit IconBox(std::string key = {});
    std::string key;

protected:
    void on_draw() override;
};
