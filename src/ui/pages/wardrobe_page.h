#pragma once

#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"

class SkinPreview;
class TitleMenu;

// The wardrobe: the player's level, the six looks on a turning figure whose class can be changed, and
// the day's quests. Picking an unlocked look equips it; a locked one is only tried on.
class WardrobePage : public plat::VBoxContainer {
public:
    explicit WardrobePage(TitleMenu& menu);

    // Shows skin i on the figure and equips it when it is unlocked.
    void pick(int skin);

    SkinPreview* preview() const { return _preview; }
    plat::Label* look_name() const { return _look_name; }
    plat::Label* status() const { return _status; }
    plat::Label* class_title() const { return _class_title; }
    const std::vector<plat::Button*>& looks() const { return _looks; }
    plat::Control* first_focus() const;

private:
    void _build_stage(plat::Control& body);
    void _build_choices(plat::Control& body);
    void _build_quests(plat::Control& parent);
    void _step_class(int d);
    // Shows the look's name and status and presses the equipped look's button.
    void _refresh(int skin);

    SkinPreview* _preview = nullptr;
    plat::Label* _look_name = nullptr;
    plat::Label* _class_title = nullptr;
    plat::Label* _status = nullptr;
    std::vector<plat::Button*> _looks;
};
