/*
 * Builds the lesson browser once and then swaps only the lesson inside it. Tabs, "Previous" and
 * "Next" all end in show_lesson(), which records the index, marks the tab, empties the content box
 * and fills it again from the lesson table. Each line is translated first and parsed by HelpLine
 * after that; rows go to _add_row() and everything else to _add_line(). The control tree owns the
 * widgets, and the members are plain pointers into it.
 */
#include "ui/pages/how_to_play_page.h"

#include "core/defs.h"
#include "platform/core/format.h"
#include "platform/ui/rich_text_label.h"
#include "screens/title_menu.h"
#include "ui/pages/help_line.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::Control;
using plat::Vec2;

HowToPlayPage::HowToPlayPage() : plat::VBoxContainer() {
    set_name("HowToPlay");
    set_v_size_flags(EXPAND_FILL);
    auto* body = add_child(std::make_unique<plat::HBoxContainer>());
    body->set_separation(14);
    body->set_v_size_flags(EXPAND_FILL);

    auto* list_scroll = body->add_child(std::make_unique<plat::ScrollContainer>());
    list_scroll->set_custom_minimum_size(Vec2(250.0f, 0.0f));
    auto* list = list_scroll->add_child(std::make_unique<plat::VBoxContainer>());
    list->set_h_size_flags(EXPAND_FILL);
    list->set_separation(6);
    // The tabs are created in table order, so _tabs[i] belongs to all[i]; show_lesson() relies on
    // that match.
    const std::vector<Lesson>& all = lessons();
    for (size_t i = 0; i < all.size(); ++i) {
        auto* tab = list->add_child(std::make_unique<plat::Button>(Defs::t(all[i].title)));
        tab->set_name(plat::format("Lesson%d", int(i) + 1));
        tab->set_toggle_mode(true);
        tab->set_text_alignment(plat::HorizontalAlignment::LEFT);
        tab->set_custom_minimum_size(Vec2(0.0f, 41.0f));
        tab->add_theme_font_size_override("font_size", 18);
        tab->set_focus_mode(FocusMode::ALL);
        UiTheme::selectable(*tab);
        UiTheme::juice(*tab);
        // Copied for the handler, which runs long after the loop variable is gone.
        const int index = int(i);
        tab->pressed.connect(
            [this, index] {
                UiTheme::sound("ui_click");
                show_lesson(index);
            },
            tab);
        _tabs.push_back(tab);
    }

    auto* right = body->add_child(std::make_unique<plat::VBoxContainer>());
    right->set_h_size_flags(EXPAND_FILL);
    right->set_separation(10);
    auto* pane = right->add_child(std::make_unique<plat::PanelContainer>());
    pane->set_v_size_flags(EXPAND_FILL);
    pane->add_theme_stylebox_override("panel", UiTheme::inset());
    _scroll = pane->add_child(std::make_unique<plat::ScrollContainer>());
    _content = _scroll->add_child(std::make_unique<plat::VBoxContainer>());
    _content->set_name("Lesson");
    _content->set_h_size_flags(EXPAND_FILL);
    _content->set_separation(10);

    auto* nav = right->add_child(std::make_unique<plat::HBoxContainer>());
    const int count = int(all.size());
    // Adding count before the subtraction keeps the value from going negative, as -1 % 11 is -1 in
    // C++. From the first of 11 lessons it gives (0 + 11 - 1) % 11 = 10, the last one.
    auto previous = UiTheme::button(
        Defs::t("‹ Previous"), [this, count] { show_lesson((_current + count - 1) % count); },
        Vec2(190.0f, 50.0f));
    previous->set_name("Previous");
    _previous = nav->add_child(std::move(previous));
    _counter = nav->add_child(
        UiTheme::label("", 18, Color{UiTheme::CREAM.r, UiTheme::CREAM.g, UiTheme::CREAM.b, 0.7f}, true));
    _counter->set_name("Counter");
    _counter->set_h_size_flags(EXPAND_FILL);
    _counter->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    _counter->set_v_size_flags(SHRINK_CENTER);
    // The remainder wraps the end to the start: from index 10 of 11 it gives 11 % 11 = 0.
    auto next = UiTheme::button(
        Defs::t("Next ›"), [this, count] { show_lesson((_current + 1) % count); }, Vec2(190.0f, 50.0f));
    next->set_name("Next");
    _next = nav->add_child(std::move(next));
    // Must come after everything above, because it uses _tabs, _content, _counter and _scroll.
    show_lesson(0);
}

// Expects an index from 0 to lessons().size() - 1; it is not checked here, and the callers in this
// file keep to that range.
void HowToPlayPage::show_lesson(int index) {
    const std::vector<Lesson>& all = lessons();
    _current = index;
    // The lesson's controls go at once: the buttons that show another lesson live outside it.
    for (Control* c : _content->child_controls()) _content->remove_child(c);
    // Sets every tab, so exactly one is pressed whichever way the lesson was reached and whatever
    // toggle state a click left behind.
    for (size_t i = 0; i < _tabs.size(); ++i) _tabs[i]->set_pressed_no_signal(int(i) == index);
    const Lesson& lesson = all[size_t(index)];
    _content->add_child(UiTheme::label(Defs::t(lesson.title), 32, UiTheme::GOLD, true));

    plat::GridContainer* grid = nullptr; // the table the current run of rows goes into
    for (const char* source : lesson.lines) {
        const std::string& line = Defs::t(source);
        const HelpLine parsed = HelpLine::parse(line);
        // Any other kind ends the current table, so the next row opens a new grid below this line
        // and the reading order is kept.
        if (parsed.kind != HelpLine::Kind::ROW) {
            grid = nullptr;
            _add_line(*_content, line);
            continue;
        }
        if (!grid) {
            grid = _content->add_child(std::make_unique<plat::GridContainer>());
            grid->set_columns(2);
            grid->add_theme_constant_override("h_separation", 14);
            grid->add_theme_constant_override("v_separation", 8);
        }
        _add_row(*grid, parsed.lead, parsed.text);
    }
    // The index counts from 0 and the display from 1, so index 2 shows as "3 / 11".
    _counter->set_text(plat::format("%d / %d", index + 1, int(all.size())));
    // Without this a new lesson would open at the scroll position of the one before.
    _scroll->set_scroll_vertical(0.0f);
}

// Adds exactly two cells, caption first. The grid has two columns and fills them in order, so one
// cell more or less would shift all later rows.
void HowToPlayPage::_add_row(plat::GridContainer& grid, const std::string& caption, const std::string& text) {
    auto* plate = grid.add_child(std::make_unique<plat::PanelContainer>());
    plate->add_theme_stylebox_override(
        "panel", UiTheme::box(Color{0.33f, 0.22f, 0.10f, 0.95f},
                              Color{UiTheme::BRASS.r, UiTheme::BRASS.g, UiTheme::BRASS.b, 0.6f}, 10, 2, 10));
    plate->set_v_size_flags(SHRINK_CENTER);
    plate->set_custom_minimum_size(Vec2(230.0f, 0.0f));
    plate->add_child(UiTheme::label(caption, 18, UiTheme::GOLD, true));
    auto* label = grid.add_child(UiTheme::label(text, 19, UiTheme::CREAM));
    label->set_autowrap(true);
    label->set_h_size_flags(EXPAND_FILL);
    label->set_v_size_flags(SHRINK_CENTER);
    label->set_custom_minimum_size(Vec2(420.0f, 0.0f));
}

// Takes the raw line and parses it itself. A row adds nothing here, since it needs a grid;
// show_lesson() sends rows to _add_row() instead.
void HowToPlayPage::_add_line(Control& parent, const std::string& line) {
    const HelpLine parsed = HelpLine::parse(line);
    switch (parsed.kind) {
    case HelpLine::Kind::NOTHING:
    case HelpLine::Kind::ROW:
        return;
    case HelpLine::Kind::HEADING:
        parent.add_child(UiTheme::label(parsed.text, 23, UiTheme::GOLD, true));
        return;
    case HelpLine::Kind::BULLET: {
        auto* row = parent.add_child(std::make_unique<plat::HBoxContainer>());
        row->set_separation(6);
        auto* mark = row->add_child(UiTheme::label("◆", 15, UiTheme::GOLD));
        mark->set_custom_minimum_size(Vec2(18.0f, 0.0f));
        mark->set_v_size_flags(SHRINK_BEGIN);
        auto* rich = row->add_child(std::make_unique<plat::RichTextLabel>());
        rich->add_theme_font_override("normal_font", UiTheme::font(false));
        rich->add_theme_font_override("bold_font", UiTheme::font(true));
        rich->add_theme_font_size_override("normal_font_size", 20);
        rich->add_theme_color_override("default_color", UiTheme::CREAM);
        rich->set_h_size_flags(EXPAND_FILL);
        rich->set_fit_content(true);
        std::string bb;
        // The lead still has its colon and the text the space after it, so joining them restores
        // the original spacing. Both are escaped so that brackets in a translation show as text
        // and are not read as tags.
        if (!parsed.lead.empty())
            bb = "[b][color=#f2c35b]" + plat::RichTextLabel::escape(parsed.lead) + "[/color][/b]";
        rich->set_text(bb + plat::RichTextLabel::escape(parsed.text));
        return;
    }
    case HelpLine::Kind::PARAGRAPH: {
        auto* label = parent.add_child(UiTheme::label(line, 20, UiTheme::CREAM));
        label->set_autowrap(true);
        label->set_h_size_flags(EXPAND_FILL);
        return;
    }
    }
}
