/*
 * Keeps an index into a list of texts and shows the chosen one on a button, moved by step or by
 * the left and right actions.
 */
#include "ui/stepper_pill.h"

#include <algorithm>

#include "platform/ui/gui.h"
#include "ui/ui_theme.h"
#include "ui/widget_motion.h"

StepperPill::StepperPill(std::vector<std::string> items, int selected, std::function<void(int)> on_change)
    : _items(std::move(items)), _on_change(std::move(on_change)) {
    // An empty list has no index to clamp to: the pill stays empty.
    _index = _items.empty() ? -1 : std::clamp(selected, 0, int(_items.size()) - 1);
    set_text(_index >= 0 ? _items[size_t(_index)] : std::string());
}

void StepperPill::step(int d) {
    int n = int(_items.size());
    if (n < 2) return;
    // The remainder of a negative number is negative in C++, hence the added n: from 0 by -1 with
    // 4 items, -1 + 4 gives 3.
    _index = ((_index + d) % n + n) % n;
    set_text(_items[size_t(_index)]);
    UiTheme::sound("ui_click");
    set_pivot_offset(size() * 0.5f);
    set_scale(plat::Vec2(1.08f, 0.92f));
    WidgetMotion::of(*this).scale_to(plat::Vec2(1.0f), 0.18);
    // Called last, so selected() already gives the new index.
    if (_on_change) _on_change(_index);
}

void StepperPill::on_gui_input(const plat::InputEvent& event) {
    if (gui() && has_focus()) {
        for (int d : {-1, 1}) {
            if (gui()->is_action_pressed(event, d < 0 ? "ui_left" : "ui_right")) {
                accept_event();
                step(d);
                return;
            }
        }
    }
    Button::on_gui_input(event);
}
