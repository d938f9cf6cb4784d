#pragma once

#include <memory>

#include "platform/ui/style_box_flat.h"

// A riveted wooden panel: an ink edge, a lighter rim, a dark plank body with seams, a faint gold line
// and a rivet in each corner of a large enough panel.
class Frame : public plat::StyleBox {
public:
    Frame();

    void draw(plat::CanvasItem& item, const plat::Rect2& rect) const override;

private:
    std::shared_ptr<plat::StyleBoxFlat> _outer, _rim, _body, _line, _shadow;
};
