#pragma once

#include "platform/core/weak.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"

class MapPreview;
class StepperPill;
class TitleMenu;

// The skirmish setup: a column of steppers for mode, map, team size, goal, time limit, difficulty and
// team beside a picture of the map that will be played, and the start button. It edits the title
// screen's skirmish configuration; a start stores it as the last skirmish and hands a copy to the router.
class SkirmishPage : public plat::VBoxContainer {
public:
    explicit SkirmishPage(TitleMenu& menu);

    // Shows the configured map and team in the preview and the map's description below it.
    void refresh_preview();
    plat::Control* first_focus() const { return _first; }
    MapPreview* preview() const { return _preview; }
    plat::Button* start_button() const { return _start; }

private:
    void _start_match();

    TitleMenu& _menu;
    MapPreview* _preview = nullptr;
    plat::Label* _map_desc = nullptr;
    plat::Control* _first = nullptr;
    plat::Button* _start = nullptr;
};
