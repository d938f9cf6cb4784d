#pragma once

#include <memory>

#include "platform/ui/style_box_flat.h"

// A cream button face standing on a darker lip with a soft shadow: pressed, the face sinks and most of
// the lip disappears. Its content margins ride with the face.
class Chunky : public plat::StyleBox {
public:
    // Pixels of lip below an unpressed face.
    static constexpr int DEPTH = 5;

    static std::shared_ptr<Chunky> make(const plat::Color& face, const plat::Color& lip, bool pressed = false,
                                        float gloss = 0.32f);

    void draw(plat::CanvasItem& item, const plat::Rect2& rect) const override;

    float sink() const { return _sink; }
    float depth() const { return _depth; }

private:
    std::shared_ptr<plat::StyleBoxFlat> _shadow, _lip, _face, _gloss;
    float _sink = 0.0f;
    float _depth = float(DEPTH);
};
