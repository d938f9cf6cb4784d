/*
 * Checks the geometry of QrView as pure arithmetic on a size and a module count, then the view
 * itself in a scene tree. The text is set before the view is added, because it is encoded on
 * entering the tree; a text over the byte limit leaves the matrix empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/scene_tree.h"
#include "ui/qr_view.h"

namespace {

TEST(QrView, TheMatrixSitsCentredInsideTheBorderWithAQuietZoneOfTwoModules) {
    struct Case {
        plat::Vec2 size;
        int n;
    };
    const Case cases[] = {{{132, 132}, 21}, {{132, 132}, 53}, {{200, 140}, 25}, {{140, 260}, 33}, {{133, 133}, 29}};
    for (const Case& c : cases) {
        const float m = QrView::module_size(c.size, c.n);
        const plat::Vec2 at = QrView::origin(c.size, c.n);
        const float side = m * float(c.n);
        const float shorter = std::min(c.size.x, c.size.y);
        // The 6 is a border of 3 pixels on both sides, the 4 a quiet zone of two modules on both
        // sides. For 132 pixels and 21 modules that gives 126 / 25 = 5.04 per module, and the
        // origin 13.08 rounds to 13.
        EXPECT_FLOAT_EQ(m, (shorter - 6.0f) / float(c.n + 4));
        EXPECT_EQ(at.x, float(int(at.x))) << "whole pixels";
        EXPECT_EQ(at.y, float(int(at.y))) << "whole pixels";
        // Centred to within the rounding, so the quiet zone keeps its two modules on every side.
        EXPECT_NEAR(at.x + side * 0.5f, c.size.x * 0.5f, 0.5f) << c.n;
        EXPECT_NEAR(at.y + side * 0.5f, c.size.y * 0.5f, 0.5f) << c.n;
        EXPECT_GE(std::min(at.x, at.y), 3.0f + 2.0f * m - 0.5f) << c.n;
    }
}

TEST(QrView, ItEncodesItsTextWhenItEntersTheScreenAndATextTooLongShowsAnEmptyCard) {
    plat::SceneTree tree;
    auto view = std::make_unique<QrView>();
    view->text = "quillvarton://join/192.168.0.81";
    EXPECT_TRUE(view->modules().empty()) << "nothing before it is shown";
    QrView* shown = tree.root()->add_child(std::move(view));
    EXPECT_EQ(shown->modules(), QrCode::encode("quillvarton://join/192.168.0.81"));
    EXPECT_GE(shown->custom_minimum_size().x, QrView::MIN_SIDE);
    EXPECT_EQ(shown->mouse_filter(), plat::Control::MouseFilter::IGNORE);

    auto too_long = std::make_unique<QrView>();
    too_long->text = std::string(QrCode::MAX_BYTES + 1, 'x');
    EXPECT_TRUE(tree.root()->add_child(std::move(too_long))->modules().empty());
}

} // namespace
