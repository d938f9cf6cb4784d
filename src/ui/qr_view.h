#pragma once

#include <string>

#include "platform/ui/control.h"
#include "ui/qr_code.h"

// The join link drawn as a QR code on a cream card, with a quiet zone of two modules inside the border.
// It encodes its text once, when it enters the screen, and lets the pointer pass.
class QrView : public plat::Control {
public:
    static constexpr float MIN_SIDE = 132.0f;

    QrView();

    std::string text; // set before the view is shown
    const QrCode::Matrix& modules() const { return _modules; }
    // The side of one module in pixels and the top-left corner of the matrix, for a view of that size.
    static float module_size(plat::Vec2 size, int n);
    static plat::Vec2 origin(plat::Vec2 size, int n);

protected:
    void on_enter_tree() override;
    void on_draw() override;

private:
    QrCode::Matrix _modules;
    bool _encoded = false;
};
