#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui/control.h"

// A column of short-lived rows on dark plates: the kill feed (right-aligned) and the announcement log
// (left-aligned). A row stands for LIFE seconds, fades out over FADE seconds and goes; a fourth row
// pushes the oldest out at once, so the column never shows more than MAX_ROWS, the newest last. Row
// texts are drawn as plain text, never read as markup.
class FeedColumn : public plat::Control {
public:
    static constexpr float LIFE = 4.0f;
    static constexpr float FADE = 0.5f;
    static constexpr size_t MAX_ROWS = 3;
    static constexpr float ROW_GAP = 4.0f;

    struct Part {
        std::string text;
        plat::Color color;
    };
    struct Row {
        std::vector<Part> parts;
        int font_size = 15;
        bool bold = false;
        float age = 0.0f;
    };

    explicit FeedColumn(bool right_aligned, float plate_alpha, int plate_radius, int plate_margin);

    void push(Row row);
    // Ages the rows and drops the ones that have faded out.
    void advance(float delta);
    const std::deque<Row>& rows() const { return _rows; }
    static float alpha_of(const Row& row);

    void on_frame(double delta) override;
    plat::Vec2 get_minimum_size() const override;

protected:
    void on_draw() override;

private:
    float _row_height(const Row& row) const;

    bool _right;
    float _plate_alpha;
    int _radius;
    int _margin;
    std::deque<Row> _rows;
};
