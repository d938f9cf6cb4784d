#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/button.h"

// The value pill of a stepper: shows the current item, steps with wrap-around when pressed (+1), by
// the arrow buttons beside it, and by the left and right navigation actions while it has the focus.
// With fewer than two items every step is ignored; an empty list shows an empty pill.
class StepperPill : public plat::Button {
public:
    StepperPill(std::vector<std::string> items, int selected, std::function<void(int)> on_change);

    // The current index, or -1 for an empty list.
    int selected() const { return _index; }
    const std::vector<std::string>& items() const { return _items; }
    // Moves by d (-1 or +1) with wrap-around, plays the click, bounces the pill and reports the index.
    void step(int d);

    void on_gui_input(const plat::InputEvent& event) override;

private:
    std::vector<std::string> _items;
    int _index;
    std::function<void(int)> _on_change;
};
