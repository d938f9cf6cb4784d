#pragma once

#include <array>

#include "art/char_model.h"
#include "core/defs.h"
#include "platform/core/weak.h"
#include "platform/scene/viewport_3d.h"
#include "platform/ui/containers.h"

// A fighter figure turning slowly in a little 3D world of its own, drawn with a transparent background:
// the wardrobe's stage. It shows one of six classes in upgraded gear wearing one skin; changing either
// builds the figure anew at the same turn, so the turn goes on without a jump.
class SkinPreview : public plat::ViewportContainer {
public:
    static constexpr std::array<Defs::Cls, 6> CLASSES = {Defs::Cls::KNIGHT, Defs::Cls::MAGE,
                                                         Defs::Cls::ROGUE,  Defs::Cls::SCOUT,
                                                         Defs::Cls::PRIEST, Defs::Cls::TINKER};
    static constexpr float TURN_SPEED = 0.8f; // radians a second
    static constexpr plat::Vec3 EYE{0.0f, 1.6f, 5.0f};
    static constexpr plat::Vec3 LOOK_AT{0.0f, 0.9f, 0.0f};

    SkinPreview();

    Defs::Cls current_class() const { return CLASSES[size_t(_class_index)]; }
    int skin() const { return _skin; }
    // Moves through the six classes by d, wrapping both ways.
    void step_class(int d);
    void show_skin(int skin);

    CharModel* figure() const { return _figure.get(); }
    plat::Viewport3D* view() const { return _view; }

    void on_frame(double delta) override;

private:
    void _rebuild_figure();

    plat::Viewport3D* _view = nullptr;
    plat::Weak<CharModel> _figure;
    int _class_index = 0;
    int _skin = 0;
};
