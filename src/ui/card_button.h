#pragma once

#include "platform/ui/button.h"

// A big button holding a content control on its face: the content keeps clear of the lip and sinks
// with the face while the button is held down.
class CardButton : public plat::Button {
public:
    static constexpr float SIDE = 14.0f;
    static constexpr float TOP = 6.0f;
    // 6 above the lip of the face.
    static constexpr float BOTTOM = 11.0f;
    static constexpr float SINK = 3.0f;

    // The content, or null before it is set.
    plat::Control* content() const;
    // Whether the content rides sunk with a pressed face now.
    bool is_sunk() const;

    plat::Vec2 get_minimum_size() const override;

protected:
    void sort_children() override;
};
