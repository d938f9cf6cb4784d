/*
 * Keeps a queue of text rows, oldest at the front, and draws them from top to bottom. `push` adds
 * at the back, `advance` ages and removes from the front, and both request a redraw; the minimum
 * size is renewed when rows come or go.
 */
#include "ui/hud/feed_column.h"

#include <algorithm>

#include "ui/ui_theme.h"

using plat::Color;
using plat::Vec2;

namespace {
const Color PLATE{0.119f, 0.077f, 0.046f, 1.0f};
}

FeedColumn::FeedColumn(bool right_aligned, float plate_alpha, int plate_radius, int plate_margin)
    : Control("FeedColumn"), _right(right_aligned), _plate_alpha(plate_alpha), _radius(plate_radius),
      _margin(plate_margin) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void FeedColumn::push(Row row) {
    // Age restarts here whatever the caller passed. As all rows then age by the same delta, the
    // front one is always the oldest, and `advance` need only look there.
    row.age = 0.0f;
    _rows.push_back(std::move(row));
    while (_rows.size() > MAX_ROWS) _rows.pop_front();
    update_minimum_size();
    queue_redraw();
}

void FeedColumn::advance(float delta) {
    if (_rows.empty()) return;
    for (Row& r : _rows) r.age += delta;
    size_t before = _rows.size();
    while (!_rows.empty() && _rows.front().age >= LIFE + FADE) _rows.pop_front();
    if (_rows.size() != before) update_minimum_size();
    queue_redraw();
}

float FeedColumn::alpha_of(const Row& row) {
    if (row.age <= LIFE) return 1.0f;
    // An age of 4.25 gives 1 - 0.25 / 0.5 = 0.5.
    return std::clamp(1.0f - (row.age - LIFE) / FADE, 0.0f, 1.0f);
}

void FeedColumn::on_frame(double delta) { advance(float(delta)); }

float FeedColumn::_row_height(const Row& row) const {
    // Must stay the one source of row height, since both the minimum size and the drawing use it.
    return float(row.font_size) * 1.25f + 2.0f * float(_margin) * 0.6f;
}

Vec2 FeedColumn::get_minimum_size() const {
    float h = 0.0f;
    for (const Row& r : _rows) h += _row_height(r) + ROW_GAP;
    return Vec2(0.0f, h);
}

void FeedColumn::on_draw() {
    float y = 0.0f;
    for (const Row& r : _rows) {
        auto font = UiTheme::font(r.bold);
        float a = alpha_of(r);
        float text_w = 0.0f;
        for (const Part& p : r.parts) text_w += font->string_width(p.text, r.font_size);
        float h = _row_height(r);
        // The plate never grows wider than the control, even when the text does.
        float w = std::min(size().x, text_w + 2.0f * float(_margin));
        float x = _right ? size().x - w : 0.0f;
        auto plate = UiTheme::box(Color{PLATE.r, PLATE.g, PLATE.b, _plate_alpha * a}, {0, 0, 0, 0}, _radius, 0,
                                  _margin);
        draw_style_box(*plate, plat::Rect2{Vec2(x, y), Vec2(w, h)});
        float pen = x + float(_margin);
        float base = y + h * 0.5f + float(r.font_size) * 0.36f;
        for (const Part& p : r.parts) {
            Color c = p.color;
            // Text and plate fade together, each scaled from its own alpha.
            c.a *= a;
            draw_string(*font, Vec2(pen, base), p.text, plat::HorizontalAlignment::LEFT, -1.0f, r.font_size, c);
            pen += font->string_width(p.text, r.font_size);
        }
        y += h + ROW_GAP;
    }
}
