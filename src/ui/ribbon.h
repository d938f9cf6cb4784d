#pragma once

#include <string>

#include "platform/ui/control.h"

// A title banner: the red ribbon panel stretched over the control with the text centred on it.
class Ribbon : public plat::Control {
public:
    explicit Ribbon(std::string text = "", int font_size = 30);

    const std::string& text() const { return _text; }
    int font_size() const { return _font_size; }

protected:
    void on_draw() override;

private:
    std::string _text;
    int _font_size;
};
