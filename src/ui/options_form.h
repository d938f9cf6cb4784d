#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"

// The player's options in four tabs (sound, display, controls, permissions). Every control writes its
// option through Settings the moment it changes; Settings applies it and saves the options file. The
// static row builders are the settings rows of every screen that shows some options.
class OptionsForm : public plat::VBoxContainer {
public:
    struct PermissionGroup {
        const char* icon;
        const char* title;
        std::vector<const char*> permissions;
        const char* names; // shown untranslated
        const char* reason;
    };
    static const std::array<PermissionGroup, 2> PERMISSIONS;
    static constexpr const char* PERMISSION_PREFIX = "android.permission.";

    // What the form needs to know of the device.
    struct Device {
        bool mobile = false;
        bool android = false;
        // Granted permissions in their full form ("android.permission.VIBRATE").
        std::vector<std::string> granted;
        static Device current();
    };

    explicit OptionsForm(Device device = Device::current());

    // Builds the four tabs from the current options; called once, right after the form is made.
    void build();
    plat::Button* first_focus() const { return _tabs.empty() ? nullptr : _tabs.front(); }
    const std::vector<plat::Button*>& tabs() const { return _tabs; }
    const std::vector<plat::Control*>& pages() const { return _pages; }

    // A caption, a slider 0..1 in steps of 0.05 and its readout in whole percent.
    static std::unique_ptr<plat::Control> slider_row(const std::string& text, double value,
                                                     std::function<void(double)> on_change);
    static std::unique_ptr<plat::Control> check_row(const std::string& text, bool value,
                                                    std::function<void(bool)> on_change);
    // A caption and a row of exclusive choices, the one at `selected` (clamped) marked.
    static std::unique_ptr<plat::Control> choice_row(const std::string& text,
                                                     const std::vector<std::string>& items, int selected,
                                                     std::function<void(int)> on_change);
    static std::unique_ptr<plat::Control> hint(const std::string& text);
    // -1 off Android, 1 when every permission of the list is granted, else 0.
    static int permission_state(const std::vector<const char*>& permissions, const Device& device);

    // The camera distance slider's position for a zoom, and the zoom for a position.
    static double zoom_to_slider(double zoom) { return (zoom - 0.7) / 0.7; }
    static double slider_to_zoom(double x) { return 0.7 + 0.7 * x; }

private:
    void _show_tab(int index);
    plat::VBoxContainer* _page(plat::Control& area);
    void _fill_sound(plat::VBoxContainer& page);
    void _fill_display(plat::VBoxContainer& page);
    void _fill_controls(plat::VBoxContainer& page);
    void _fill_permissions(plat::VBoxContainer& page);
    std::unique_ptr<plat::Control> _permission_card(const PermissionGroup& group);
    // The card frame: an icon beside a column whose first row (the head) holds the title.
    static std::unique_ptr<plat::PanelContainer> _card(const char* icon, const std::string& title,
                                                       plat::VBoxContainer** column,
                                                       plat::HBoxContainer** head);
    static std::unique_ptr<plat::Control> _status_chip(int state);

    Device _device;
    std::vector<plat::Control*> _pages;
    std::vector<plat::Button*> _tabs;
};
