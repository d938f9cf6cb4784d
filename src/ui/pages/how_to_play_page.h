#pragma once

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_container.h"

// How to play: eleven short lessons, picked by a tab list on the left or paged through with
// "‹ Previous" and "Next ›", which wrap around.
class HowToPlayPage : public plat::VBoxContainer {
public:
    struct Lesson {
        const char* title;              // source text
        std::vector<const char*> lines; // source texts, read by HelpLine
    };
    static const std::vector<Lesson>& lessons();

    HowToPlayPage();

    void show_lesson(int index);
    int current() const { return _current; }
    const std::vector<plat::Button*>& tabs() const { return _tabs; }
    plat::VBoxContainer* content() const { return _content; }
    plat::ScrollContainer* scroll() const { return _scroll; }
    plat::Label* counter() const { return _counter; }
    plat::Button* previous_button() const { return _previous; }
    plat::Button* next_button() const { return _next; }
    plat::Control* first_focus() const { return _tabs.front(); }

private:
    void _add_line(plat::Control& parent, const std::string& line);
    void _add_row(plat::GridContainer& grid, const std::string& caption, const std::string& text);

    std::vector<plat::Button*> _tabs;
    plat::ScrollContainer* _scroll = nullptr;
    plat::VBoxContainer* _content = nullptr;
    plat::Label* _counter = nullptr;
    plat::Button* _previous = nullptr;
    plat::Button* _next = nullptr;
    int _current = 0;
};
