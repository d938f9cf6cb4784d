/*
 * Sets up a small scene with its own light and camera, and keeps one figure in it. step_class()
 * and show_skin() store the choice and replace the figure through _rebuild_figure(), and
 * on_frame() turns and animates whichever figure is current. The constructor builds no figure, so
 * the stage stays empty until one of the two is called.
 */
#include "ui/pages/skin_preview.h"

#include <memory>

#include "art/char_model.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/environment.h"
#include "platform/scene/world_environment.h"

using plat::Vec3;

SkinPreview::SkinPreview() {
    set_name("SkinPreview");
    set_custom_minimum_size(plat::Vec2(400.0f, 380.0f));
    set_mouse_filter(MouseFilter::IGNORE);
    auto view = std::make_unique<plat::Viewport3D>("View");
    view->set_size(plat::Vec2i(400, 380));
    view->set_transparent_background(true);
    _view = add_child(std::move(view));
    set_viewport(_view);

    auto env = std::make_shared<plat::Environment>();
    env->ambient_color = plat::Color{1.0f, 1.0f, 1.0f, 1.0f};
    env->ambient_energy = 0.7f;
    _view->add_child(std::make_unique<plat::WorldEnvironment>(env));
    auto light = std::make_unique<plat::DirectionalLight3D>("Light");
    light->set_rotation(Vec3(-0.9f, 0.6f, 0.0f));
    _view->add_child(std::move(light));
    auto* camera = _view->add_child(std::make_unique<plat::Camera3D>("Camera"));
    camera->set_fov(30.0f);
    camera->set_position(EYE);
    camera->look_at(LOOK_AT);
    camera->make_current();
}

void SkinPreview::step_class(int d) {
    const int n = int(CLASSES.size());
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // from 0, a step of -1 gives -1, then 5, the last class.
    _class_index = ((_class_index + d) % n + n) % n;
    _rebuild_figure();
}

void SkinPreview::show_skin(int skin) {
    _skin = skin;
    _rebuild_figure();
}

void SkinPreview::_rebuild_figure() {
    float turn = 0.0f;
    if (CharModel* old = _figure.get()) {
        turn = old->rotation().y;
        // queue_free() does not remove the figure at once, so it is hidden to keep it from being
        // drawn together with its replacement.
        old->queue_free();
        old->hide();
    }
    auto figure = std::make_unique<CharModel>();
    figure->build(int(Defs::Team::AZURE), 0, _skin);
    // Details thin out by the distance from this stage's camera, not from a match's.
    figure->set_lod_focus(EYE);
    CharModel* added = _view->add_child(std::move(figure));
    added->set_class(current_class(), true);
    added->set_rotation(Vec3(0.0f, turn, 0.0f));
    _figure = added;
}

void SkinPreview::on_frame(double delta) {
    ViewportContainer::on_frame(delta);
    CharModel* figure = _figure.get();
    if (!figure) return;
    plat::Vec3 r = figure->rotation();
    // Scaling by the frame time makes the speed independent of the frame rate; a full turn takes
    // about 7.9 seconds.
    r.y += TURN_SPEED * float(delta);
    figure->set_rotation(r);
    figure->animate(float(delta), 0.0f, CharModel::Pose::IDLE, 0.0f, false);
}
