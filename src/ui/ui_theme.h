#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/texture_2d.h"
#include "platform/math/math.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/style_box_flat.h"
#include "platform/ui/theme.h"

class StepperPill;

// One look for every screen: the palette, the two fonts, flat style boxes, the shared theme that dresses
// every standard control, and the widget factory that builds the game's ready-made controls with their
// sounds and motion. Static members only; the theme and the fonts are built on first use and stay cached
// until clear_cache.
struct UiTheme {
    using BoxPtr = std::shared_ptr<plat::StyleBoxFlat>;
    using StylePtr = std::shared_ptr<const plat::StyleBox>;
    using Faces = std::map<std::string, StylePtr, std::less<>>;

    // The palette.
    static inline const plat::Color INK = plat::Color::hex("2b1a14");
    static inline const plat::Color CREAM = plat::Color::hex("fbeed0");
    static inline const plat::Color GOLD = plat::Color::hex("f2c35b");
    static inline const plat::Color PANEL{0.171f, 0.11f, 0.066f, 0.9f};
    static inline const plat::Color BRASS = plat::Color::hex("c9924a");

    // The display font file of the assets; without it the weight-900 system font is the bold font.
    static constexpr const char* DISPLAY_FONT = "fonts/LilitaOne-Regular.ttf";

    // The bold display font or the regular font.
    static std::shared_ptr<const plat::Font> font(bool bold = true);
    // A flat box: `pad` left and right, 0.6 pad top and bottom, anti-aliased edges.
    static BoxPtr box(const plat::Color& bg, const plat::Color& border = {0, 0, 0, 0}, int radius = 16,
                      int border_width = 0, int pad = 12);
    // The shared theme; screens set it on their root control.
    static const std::shared_ptr<const plat::Theme>& theme();
    // The five button faces of a colour, keyed "normal", "hover", "pressed", "hover_pressed", "disabled".
    static Faces faces(const plat::Color& colour);
    // Drops the theme and both fonts; the next call builds them anew.
    static void clear_cache();

    // The colour with its saturation multiplied by `factor` (at most 1), hue and value kept.
    static plat::Color saturated(const plat::Color& c, float factor);

    // Pixel icons of the theme: square images coloured by hard-edged rules at each pixel's centre.
    static std::shared_ptr<const plat::Texture2D> check_icon(bool ticked, int size);
    static std::shared_ptr<const plat::Texture2D> knob_icon(int size = 28);
    static std::shared_ptr<const plat::Texture2D> arrow_icon(int size = 18);

    // Widget factory ----------------------------------------------------------------------------------
    // Texts are shown as given: callers translate them first.
    using Action = std::function<void()>;
    using Pick = std::function<void(int)>;

    static constexpr plat::Vec2 BUTTON_SIZE{240.0f, 58.0f};
    static inline const plat::Color PRIMARY = plat::Color::hex("ffc23a");
    static inline const plat::Color SELECTED_LIP = plat::Color::hex("b9741c");

    static std::unique_ptr<plat::Label> label(const std::string& text, int size = 20,
                                              const plat::Color& colour = CREAM, bool bold = false);
    // Plays "ui_click", then calls on_press.
    static std::unique_ptr<plat::Button> button(const std::string& text, Action on_press,
                                                plat::Vec2 min_size = BUTTON_SIZE);
    // A button holding `content`, which sinks with the face while the button is held.
    static std::unique_ptr<plat::Button> card(std::unique_ptr<plat::Control> content, Action on_press,
                                              plat::Vec2 min_size, const plat::Color& colour = CREAM);
    static plat::Button& tint(plat::Button& button, const plat::Color& colour);
    static plat::Button& primary(plat::Button& button);
    // A toggle button with a gold sunken face while it is on.
    static plat::Button& selectable(plat::Button& button);
    // A row of exclusive toggle buttons added to `parent`; none starts pressed.
    static std::vector<plat::Button*> segmented(plat::Control& parent, const std::vector<std::string>& names,
                                                Pick on_pick, int font_size = 20, float min_height = 50.0f);
    // A row "‹ pill ›" added to `parent`; returns the pill (its parent is the row).
    static StepperPill* stepper(plat::Control& parent, std::vector<std::string> items, int selected,
                                Pick on_change, float width = 300.0f, float height = 48.0f);
    // The dark background of inset areas.
    static BoxPtr inset();
    // Hover and focus growth with the "ui_move" sound.
    static void juice(plat::Control& control);
    // The entrance: from scale 0.92 and opacity 0 after `delay` seconds.
    static void pop_in(plat::Control& control, double delay = 0.0);
    // The control and all its control descendants let the pointer pass through.
    static void ignore_mouse(plat::Control& control);

    // Plays a plain interface sound when the audio service runs.
    static void sound(std::string_view name, double volume_db = 0.0);

private:
    static std::shared_ptr<plat::Theme> _build_theme();
};
