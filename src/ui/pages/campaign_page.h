#pragma once

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"

class TitleMenu;

// The campaign list: one card per chapter with its medal, title, line and stars; open chapters lead to
// their briefing, locked ones say which chapter opens them. The next chapter's card is gold.
class CampaignPage : public plat::VBoxContainer {
public:
    explicit CampaignPage(TitleMenu& menu);

    // "map · mode · team sizes" of the chapter's match.
    static std::string chapter_line(int index);
    // The chapter the player plays next: the highest open one.
    static int next_chapter(int unlocked);

    plat::Button* card(int index) const;
    plat::Control* first_focus() const { return _next; }

private:
    std::vector<plat::Button*> _cards;
    plat::Button* _next = nullptr;
};

// A chapter's briefing: its story, the facts of its match and the start button.
class ChapterBriefing : public plat::VBoxContainer {
public:
    ChapterBriefing(TitleMenu& menu, int index);

    // "Karte: %s · %d gegen %d · Ziel: %s · Zeit: %s · %s" of the chapter's match.
    static std::string facts_line(int index);
    static int clamp_index(int index);

    plat::Button* start_button() const { return _start; }

private:
    plat::Button* _start = nullptr;
};
