/*
 * Computes container sizes and places child controls. Each layout container has two matching
 * halves: get_minimum_size() combines the children's minimums with gaps, margins or borders, and
 * sort_children() divides the actual size() by the same rules. Both look only at visible children,
 * so a hidden child takes no room and no gap. Most placements end in _fit_by_flags, which applies
 * the child's size flags inside the area it was given. The two halves must change together, or the
 * children no longer fit the size that was asked for.
 */
#include "platform/ui/containers.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/viewport_3d.h"

namespace plat {

std::vector<Control*> Container::_visible_children() const {
    std::vector<Control*> out;
    for (Control* c : child_controls())
        if (c->is_visible()) out.push_back(c);
    return out;
}

void Container::_fit_by_flags(Control& child, const Rect2& area) {
    Vec2 min = child.combined_minimum_size();
    Rect2 r = area;
    int flags[2] = {child.h_size_flags(), child.v_size_flags()};
    for (int i = 0; i < 2; ++i) {
        // FILL wins over the shrink flags and keeps the whole area on this axis.
        if (flags[i] & FILL) continue;
        // The child gets its minimum, cut to the area. In an area 100 wide, a minimum of 40 is
        // offset by 30 for SHRINK_CENTER, by 60 for SHRINK_END and by 0 with neither.
        float s = std::min(min[i], area.size[i]);
        if (flags[i] & SHRINK_CENTER)
            r.position[i] += std::floor((area.size[i] - s) * 0.5f);
        else if (flags[i] & SHRINK_END)
            r.position[i] += area.size[i] - s;
        r.size[i] = s;
    }
    fit_child_in_rect(child, r);
}

// Box ------------------------------------------------------------------------------------------------------

Vec2 BoxContainer::get_minimum_size() const {
    // Indexes into a Vec2, so the same code serves rows and columns: 0 is x and 1 is y.
    int main = _vertical ? 1 : 0, cross = 1 - main;
    Vec2 out(0.0f);
    auto kids = _visible_children();
    for (Control* c : kids) {
        Vec2 m = c->combined_minimum_size();
        out[main] += m[main];
        out[cross] = std::max(out[cross], m[cross]);
    }
    // Gaps lie only between children: 30 and 50 with a separation of 4 need 84. The check keeps
    // the unsigned size() - 1 from wrapping when there are none.
    if (!kids.empty()) out[main] += float(separation()) * float(kids.size() - 1);
    return out;
}

void BoxContainer::sort_children() {
    int main = _vertical ? 1 : 0, cross = 1 - main;
    auto kids = _visible_children();
    if (kids.empty()) return;
    float sep = float(separation());
    std::vector<float> sizes(kids.size());
    std::vector<bool> expanding(kids.size());
    float used = sep * float(kids.size() - 1);
    bool any_expand = false;
    for (size_t i = 0; i < kids.size(); ++i) {
        sizes[i] = kids[i]->combined_minimum_size()[main];
        used += sizes[i];
        int flags = main == 0 ? kids[i]->h_size_flags() : kids[i]->v_size_flags();
        expanding[i] = (flags & EXPAND) != 0;
        any_expand = any_expand || expanding[i];
    }
    float total = size()[main];
    // Negative when the minimums do not fit; the children then keep their minimums and run past
    // the end.
    float left = total - used;
    if (any_expand && left > 0.0f) {
        // Share the whole stretchable space by ratio; a child whose share would be below its minimum keeps
        // its minimum and leaves the pool, then the rest is shared again.
        std::vector<bool> pool = expanding;
        // The pool shares the free space plus its members' own minimums, so ratios apply to whole
        // sizes and not just to the growth.
        float space = left;
        for (size_t i = 0; i < kids.size(); ++i)
            if (pool[i]) space += sizes[i];
        for (bool changed = true; changed;) {
            changed = false;
            float ratio_sum = 0.0f;
            for (size_t i = 0; i < kids.size(); ++i)
                if (pool[i]) ratio_sum += std::max(0.0f, kids[i]->stretch_ratio());
            // Without a positive ratio in the pool there is nothing to divide by, and the children
            // keep their minimums.
            if (ratio_sum <= 0.0f) break;
            for (size_t i = 0; i < kids.size(); ++i) {
                if (!pool[i]) continue;
                float share = space * std::max(0.0f, kids[i]->stretch_ratio()) / ratio_sum;
                // For example, with 250 to share at equal ratios and minimums of 20 and 150, each
                // share is 125. The second child keeps 150 and leaves, and the next round gives
                // the first the remaining 100.
                if (share < kids[i]->combined_minimum_size()[main]) {
                    pool[i] = false;
                    space -= kids[i]->combined_minimum_size()[main];
                    sizes[i] = kids[i]->combined_minimum_size()[main];
                    changed = true;
                    // Space and ratio sum are now out of date, so the round starts over. The pool
                    // shrinks each time, which ends the loop.
                    break;
                }
            }
            if (!changed) {
                float acc = 0.0f, placed = 0.0f;
                for (size_t i = 0; i < kids.size(); ++i) {
                    if (!pool[i]) continue;
                    // Round at running edges so the pieces add up exactly.
                    acc += space * std::max(0.0f, kids[i]->stretch_ratio()) / ratio_sum;
                    // Three equal shares of 100 have edges at 33, 67 and 100, so the sizes are 33,
                    // 34 and 33.
                    float edge = std::floor(acc + 0.5f);
                    sizes[i] = edge - placed;
                    placed = edge;
                }
            }
        }
    }
    float pos = 0.0f;
    // Alignment matters only when no child takes the free space. With too little room the slack is
    // zero and the row starts at the edge.
    if (!any_expand || left <= 0.0f) {
        float slack = std::max(0.0f, left);
        if (_alignment == Alignment::CENTER)
            pos = std::floor(slack * 0.5f);
        else if (_alignment == Alignment::END)
            pos = slack;
    }
    for (size_t i = 0; i < kids.size(); ++i) {
        Rect2 area;
        area.position[main] = pos;
        area.position[cross] = 0.0f;
        area.size[main] = sizes[i];
        area.size[cross] = size()[cross];
        // An expanding child without FILL keeps its minimum inside its share, placed by its shrink flags.
        _fit_by_flags(*kids[i], area);
        pos += sizes[i] + sep;
    }
}

// Grid -----------------------------------------------------------------------------------------------------

void GridContainer::set_columns(int columns) {
    // At least one column, because the grid divides by this count.
    _columns = std::max(1, columns);
    update_minimum_size();
}

namespace {

struct GridMetrics {
    std::vector<float> col, row;
    std::vector<bool> col_expand, row_expand;
};

// Measures each column by its widest child and each row by its tallest. Sizing and placing both
// use it, so they agree on the cells.
GridMetrics grid_metrics(const std::vector<Control*>& kids, int columns) {
    GridMetrics g;
    // No more columns than children, so that empty columns add no gaps: 3 children in a grid of 5
    // columns use 3.
    size_t cols = size_t(std::min<int>(columns, std::max<int>(1, int(kids.size()))));
    // Rounds up, so 7 children in 3 columns take 3 rows.
    size_t rows = (kids.size() + cols - 1) / cols;
    g.col.assign(cols, 0.0f);
    g.row.assign(rows, 0.0f);
    g.col_expand.assign(cols, false);
    g.row_expand.assign(rows, false);
    for (size_t i = 0; i < kids.size(); ++i) {
        size_t c = i % cols, r = i / cols;
        Vec2 m = kids[i]->combined_minimum_size();
        g.col[c] = std::max(g.col[c], m.x);
        g.row[r] = std::max(g.row[r], m.y);
        // One expanding child is enough to make its whole column expand, and likewise its row
        // below.
        if (kids[i]->h_size_flags() & Control::EXPAND) g.col_expand[c] = true;
        if (kids[i]->v_size_flags() & Control::EXPAND) g.row_expand[r] = true;
    }
    return g;
}

// Grows the expanding entries evenly into `total`.
void expand_into(std::vector<float>& sizes, const std::vector<bool>& expand, float total) {
    float used = 0.0f;
    int count = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        used += sizes[i];
        count += expand[i] ? 1 : 0;
    }
    if (count == 0 || total <= used) return;
    // Even shares, but an entry already larger than its share keeps its size.
    std::vector<bool> pool = expand;
    // As in the box, the pool shares the free space plus its own sizes. Sizes 10, 50 and 60 in a
    // total of 150 start with a share of 50; 60 leaves, then 50 leaves at a share of 45, and the
    // first entry grows to 40.
    float space = total - used;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (pool[i]) space += sizes[i];
    for (bool changed = true; changed;) {
        changed = false;
        int n = 0;
        for (bool p : pool) n += p ? 1 : 0;
        if (n == 0) return;
        float share = space / float(n);
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (pool[i] && sizes[i] > share) {
                pool[i] = false;
                space -= sizes[i];
                changed = true;
            }
        }
        // Sizes are written only once no entry exceeds the share, as earlier shares were
        // provisional.
        if (!changed)
            for (size_t i = 0; i < sizes.size(); ++i)
                if (pool[i]) sizes[i] = share;
    }
}

} // namespace

Vec2 GridContainer::get_minimum_size() const {
    auto kids = _visible_children();
    // With no children there are no rows, and size() - 1 below would wrap.
    if (kids.empty()) return Vec2(0.0f);
    GridMetrics g = grid_metrics(kids, _columns);
    Vec2 out(0.0f);
    for (float c : g.col) out.x += c;
    for (float r : g.row) out.y += r;
    out.x += float(theme_constant("h_separation")) * float(g.col.size() - 1);
    out.y += float(theme_constant("v_separation")) * float(g.row.size() - 1);
    return out;
}

void GridContainer::sort_children() {
    auto kids = _visible_children();
    if (kids.empty()) return;
    GridMetrics g = grid_metrics(kids, _columns);
    float hs = float(theme_constant("h_separation")), vs = float(theme_constant("v_separation"));
    // The gaps are taken off first, so the entries share only the room left for cells.
    expand_into(g.col, g.col_expand, size().x - hs * float(g.col.size() - 1));
    expand_into(g.row, g.row_expand, size().y - vs * float(g.row.size() - 1));
    size_t cols = g.col.size();
    float y = 0.0f;
    for (size_t r = 0; r < g.row.size(); ++r) {
        float x = 0.0f;
        for (size_t c = 0; c < cols; ++c) {
            size_t i = r * cols + c;
            // The last row may be short.
            if (i >= kids.size()) break;
            _fit_by_flags(*kids[i], Rect2{Vec2(x, y), Vec2(g.col[c], g.row[r])});
            x += g.col[c] + hs;
        }
        y += g.row[r] + vs;
    }
}

// Margin, centre
// ---------------------------------------------------------------------------------------------

void MarginContainer::set_margin_all(int px) {
    // Overrides the same four theme constants that the sizing and sorting below read.
    for (const char* n : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        add_theme_constant_override(n, px);
}

Vec2 MarginContainer::get_minimum_size() const {
    Vec2 m(0.0f);
    // The children share one area and lie over each other, so the largest minimum counts, not the
    // sum.
    for (Control* c : _visible_children()) m = glm::max(m, c->combined_minimum_size());
    return m + Vec2(float(theme_constant("margin_left") + theme_constant("margin_right")),
                    float(theme_constant("margin_top") + theme_constant("margin_bottom")));
}

void MarginContainer::sort_children() {
    Vec2 lt(float(theme_constant("margin_left")), float(theme_constant("margin_top")));
    Vec2 rb(float(theme_constant("margin_right")), float(theme_constant("margin_bottom")));
    // Margins larger than the container leave an empty area instead of a negative one: size 20
    // with margins of 15 and 15 gives 0, not -10.
    Rect2 area{lt, glm::max(Vec2(0.0f), size() - lt - rb)};
    for (Control* c : _visible_children()) _fit_by_flags(*c, area);
}

Vec2 CenterContainer::get_minimum_size() const {
    Vec2 m(0.0f);
    for (Control* c : _visible_children()) m = glm::max(m, c->combined_minimum_size());
    return m;
}

void CenterContainer::sort_children() {
    for (Control* c : _visible_children()) {
        Vec2 m = c->combined_minimum_size();
        // Size flags play no part here: the child always gets its minimum size. A child larger
        // than the container hangs over both sides, so 80 inside 50 starts at -15.
        fit_child_in_rect(*c, Rect2{glm::floor((size() - m) * 0.5f), m});
    }
}

// Panels ---------------------------------------------------------------------------------------------------

void Panel::on_draw() {
    // Without a "panel" style nothing is drawn.
    if (auto s = theme_stylebox("panel")) draw_style_box(*s, Rect2{Vec2(0.0f), size()});
}

Vec2 PanelContainer::get_minimum_size() const {
    Vec2 m(0.0f);
    for (Control* c : _visible_children()) m = glm::max(m, c->combined_minimum_size());
    // The style's own minimum is added around the largest child, to make up for the room that
    // content_rect takes off when sorting.
    if (auto s = theme_stylebox("panel")) m += s->minimum_size();
    return m;
}

void PanelContainer::on_draw() {
    if (auto s = theme_stylebox("panel")) draw_style_box(*s, Rect2{Vec2(0.0f), size()});
}

void PanelContainer::sort_children() {
    Rect2 area{Vec2(0.0f), size()};
    if (auto s = theme_stylebox("panel")) area = s->content_rect(area);
    for (Control* c : _visible_children()) _fit_by_flags(*c, area);
}

// Viewport -------------------------------------------------------------------------------------------------

void ViewportContainer::set_viewport(Viewport3D* viewport) {
    // Only the picture is queued again here; the viewport's size is matched in sort_children().
    _viewport = viewport;
    queue_redraw();
}

Viewport3D* ViewportContainer::viewport() const {
    return _viewport.get();
}

void ViewportContainer::sort_children() {
    Viewport3D* vp = _viewport.get();
    if (vp && _stretch) {
        // Rounds to whole pixels and keeps at least 1 on each axis, so a collapsed container never
        // asks for an empty viewport.
        Vec2i px(std::max(1, int(std::lround(size().x))), std::max(1, int(std::lround(size().y))));
        // Skips the call when the size already matches, as sorting can run without a change in
        // size.
        if (vp->size() != px) vp->set_size(px);
    }
    for (Control* c : _visible_children()) _fit_by_flags(*c, Rect2{Vec2(0.0f), size()});
}

// redraw() clears the dirty flag before calling this, so the request made here holds until the
// next redraw.
void ViewportContainer::on_draw() {
    // Recorded again every frame, so a viewport freed since is never drawn.
    queue_redraw();
    if (Viewport3D* vp = _viewport.get()) draw_viewport(vp, Rect2{Vec2(0.0f), size()});
}

} // namespace plat
