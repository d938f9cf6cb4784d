#pragma once

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"

class Profile;
class TitleMenu;

// Achievements and statistics: two tabs over one dark panel. The first lists every achievement as a
// card, the unlocked ones first; the second shows the lifetime numbers as tiles and offers to reset the
// whole profile after asking.
class StatsPage : public plat::VBoxContainer {
public:
    struct Tile {
        std::string value;
        std::string caption; // translated
    };

    explicit StatsPage(TitleMenu& menu);

    // The statistics tiles of the profile, in their order.
    static std::vector<Tile> tiles(const Profile& profile);
    // The catalogue's achievement ids, the unlocked ones first, each group in catalogue order.
    static std::vector<const char*> achievement_order(const Profile& profile);
    // The number of entries in the profile's achievement list, known ids or not.
    static int unlocked_count(const Profile& profile);

    const std::vector<plat::Button*>& tabs() const { return _tabs; }
    plat::Control* content(int tab) const { return _contents[size_t(tab)]; }
    plat::Button* reset_button() const { return _reset; }
    plat::Control* first_focus() const { return _tabs.front(); }

private:
    void _show_tab(int tab);
    void _build_achievements(plat::Control& column, const Profile& profile);
    void _build_stats(plat::Control& column, const Profile& profile);
    void _confirm_reset();

    TitleMenu& _menu;
    std::vector<plat::Button*> _tabs;
    std::vector<plat::Control*> _contents;
    plat::Button* _reset = nullptr;
};
