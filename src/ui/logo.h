#pragma once

#include <memory>

#include "platform/image/texture_2d.h"
#include "platform/ui/control.h"

// The game's logo at the top of the title screen, bobbing gently, with its subtitle under the word mark.
// Without a readable logo image it draws the subtitle alone.
class Logo : public plat::Control {
public:
    static constexpr const char* TEX = "ui/logo.png"; // under the assets folder
    static constexpr float HEIGHT = 250.0f;
    static constexpr float WORD_CENTER = 0.645f;

    Logo();
    bool has_image() const { return _tex != nullptr; }

    void on_frame(double delta) override;

protected:
    void on_draw() override;

private:
    std::shared_ptr<const plat::Texture2D> _tex;
    double _t = 0.0;
};
