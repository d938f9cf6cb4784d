#pragma once

#include <string>

#include "platform/ui/control.h"
#include "ui/ui_theme.h"

// A rounded text pill with an optional key cap that fades in and out; the match display shows the
// action prompt and the hint line with it. While fading out it keeps its last words.
class PromptPill : public plat::Control {
public:
    static constexpr float FADE_RATE = 6.0f;

    PromptPill();

    int font_size = 20;
    void set_prompt(const std::string& text, const std::string& key = "", const plat::Color& accent = UiTheme::GOLD);
    const std::string& text() const { return _text; }
    const std::string& shown_text() const { return _shown; }
    float level() const { return _level; }
    // Key cap width (with the gap after it) and pill width for the current words.
    float key_width() const;
    float pill_width() const;

    void advance(float delta);
    void on_frame(double delta) override;

protected:
    void on_draw() override;

private:
    std::string _text;
    std::string _key;
    plat::Color _accent = UiTheme::GOLD;
    std::string _shown;
    float _level = 0.0f;
};
