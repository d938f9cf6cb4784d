/*
 * Rewrites SVG text so that a clean drawing looks made by hand: gradients become flat bands, basic
 * shapes become paths, path points are shifted by smooth waves, and the picture may be tilted a
 * little. Each step takes the document as text, copies what it does not change and replaces the
 * pieces it understands. In run the shapes must become paths before warping, since warp_paths sees
 * only "d" values. One number derived from the seed text steers both warp and tilt, so the same
 * input gives the same drawing.
 */
#include "ui/handmade_pass.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/core/string_hash.h"
#include "ui/svg_text.h"

using Point = HandmadePass::Point;

namespace {

struct Stop {
    double offset;
    std::array<double, 3> rgb;
    double opacity;
};

// Reads #rgb and #rrggbb into channels from 0 to 1; "#fa0" is doubled to "#ffaa00" and read again.
// Any other form, a colour name included, gives none.
std::optional<std::array<double, 3>> parse_colour(std::string_view text) {
    if (text.size() == 4 && text[0] == '#') {
        std::string full = "#";
        for (char c : text.substr(1)) full += std::string(2, c);
        return parse_colour(full);
    }
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::array<double, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        int v = 0;
        for (int j = 0; j < 2; ++j) {
            char c = char(std::tolower(static_cast<unsigned char>(text[size_t(1 + 2 * i + j)])));
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        rgb[size_t(i)] = v / 255.0;
    }
    return rgb;
}

std::string colour_text(const std::array<double, 3>& rgb) {
    // Exactly enough for "#", six digits and the closing zero; the clamp keeps each channel at two
    // digits.
    char buf[8];
    auto ch = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    std::snprintf(buf, sizeof(buf), "#%02x%02x%02x", ch(rgb[0]), ch(rgb[1]), ch(rgb[2]));
    return buf;
}

std::string fixed(double v, int decimals) {
    char buf[64];
    // "nan" and "inf" are no numbers in SVG, so such a value is written as 0.
    if (!std::isfinite(v)) v = 0.0;
    std::snprintf(buf, sizeof(buf), "%.*f", decimals, v);
    return buf;
}

// The stops of one gradient that are written as offset, stop-color and optional stop-opacity.
std::vector<Stop> read_stops(std::string_view body) {
    std::vector<Stop> stops;
    for (const SvgText::Element& e : SvgText::elements(body, {"stop"})) {
        const auto& a = e.attributes;
        // The attributes are matched by position, so a stop with another order or an extra
        // attribute is skipped, and banded_stops then works without it.
        if (a.size() < 2 || a[0].name != "offset" || a[1].name != "stop-color") continue;
        if (a.size() > 3 || (a.size() == 3 && a[2].name != "stop-opacity")) continue;
        auto offset = SvgText::number(a[0].value);
        auto colour = parse_colour(a[1].value);
        std::optional<double> opacity = 1.0;
        if (a.size() == 3) opacity = SvgText::number(a[2].value);
        if (!offset || !colour || !opacity) continue;
        stops.push_back(Stop{*offset, *colour, *opacity});
    }
    return stops;
}

// Writes each stop twice, at both ends of its band, and starts the next band at the same offset,
// which gives a hard edge in place of a blend. Two stops at 0 and 1 get a middle one at 0.5 and
// give the bands 0 to 0.25, 0.25 to 0.75 and 0.75 to 1.
std::string banded_stops(std::vector<Stop> stops) {
    if (stops.size() == 2) {
        const Stop &a = stops[0], &b = stops[1];
        Stop mid{(a.offset + b.offset) / 2.0, {}, (a.opacity + b.opacity) / 2.0};
        for (size_t i = 0; i < 3; ++i) mid.rgb[i] = (a.rgb[i] + b.rgb[i]) / 2.0;
        stops.insert(stops.begin() + 1, mid);
    }
    std::string out;
    for (size_t i = 0; i < stops.size(); ++i) {
        double lo = i == 0 ? 0.0 : (stops[i - 1].offset + stops[i].offset) / 2.0;
        double hi = i + 1 == stops.size() ? 1.0 : (stops[i].offset + stops[i + 1].offset) / 2.0;
        std::string tail = "\" stop-color=\"" + colour_text(stops[i].rgb) + "\" stop-opacity=\"" +
                           fixed(stops[i].opacity, 2) + "\"/>";
        out += "<stop offset=\"" + fixed(lo, 3) + tail;
        out += "<stop offset=\"" + fixed(hi, 3) + tail;
    }
    return out;
}

// An absent or unreadable attribute counts as 0, which is also the SVG default for positions.
double attr_number(const SvgText::Element& e, std::string_view name) {
    auto v = e.attribute(name);
    if (!v) return 0.0;
    return SvgText::number(*v).value_or(0.0);
}

std::string pt(double x, double y) {
    return HandmadePass::num(x, 3) + " " + HandmadePass::num(y, 3);
}

// Four cubic quarters, from the rightmost point through the bottom, left and top. Each control
// point lies K times the radius from its end of the arc, along the tangent.
std::string ellipse_d(double cx, double cy, double rx, double ry) {
    const double k = HandmadePass::K;
    std::string d = "M " + pt(cx + rx, cy);
    d += " C " + pt(cx + rx, cy + k * ry) + " " + pt(cx + k * rx, cy + ry) + " " + pt(cx, cy + ry);
    d += " C " + pt(cx - k * rx, cy + ry) + " " + pt(cx - rx, cy + k * ry) + " " + pt(cx - rx, cy);
    d += " C " + pt(cx - rx, cy - k * ry) + " " + pt(cx - k * rx, cy - ry) + " " + pt(cx, cy - ry);
    d += " C " + pt(cx + k * rx, cy - ry) + " " + pt(cx + rx, cy - k * ry) + " " + pt(cx + rx, cy);
    return d + " Z";
}

std::string rect_d(double x, double y, double w, double h, double rx) {
    // A radius cannot exceed half the shorter side: a 20x10 rectangle with rx 8 gets 5. With no
    // radius left, four plain lines are enough.
    double r = std::min(rx, std::min(w, h) / 2.0);
    if (r <= 0.0) return "M " + pt(x, y) + " L " + pt(x + w, y) + " L " + pt(x + w, y + h) + " L " + pt(x, y + h) + " Z";
    const double c = r - HandmadePass::K * r; // distance of a control point from the corner
    std::string d = "M " + pt(x + r, y);
    d += " L " + pt(x + w - r, y) + " C " + pt(x + w - c, y) + " " + pt(x + w, y + c) + " " + pt(x + w, y + r);
    d += " L " + pt(x + w, y + h - r) + " C " + pt(x + w, y + h - c) + " " + pt(x + w - c, y + h) + " " +
         pt(x + w - r, y + h);
    d += " L " + pt(x + r, y + h) + " C " + pt(x + c, y + h) + " " + pt(x, y + h - c) + " " + pt(x, y + h - r);
    d += " L " + pt(x, y + r) + " C " + pt(x, y + c) + " " + pt(x + c, y) + " " + pt(x + r, y);
    return d + " Z";
}

// One token of path data: a command letter, or a number with its text.
struct Token {
    char letter = 0;
    double value = 0.0;
    // A view into the path data, so tokens must not outlive the text they were read from.
    std::string_view text;
};

// Gives none for a character it does not know, and the path then stays as written. "5-3" reads as
// 5 and -3, while ".5" and "+5" are not understood.
std::optional<std::vector<Token>> tokenize(std::string_view d) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < d.size()) {
        char c = d[i];
        if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            out.push_back(Token{c, 0.0, d.substr(i, 1)});
            ++i;
            continue;
        }
        // A number: an optional minus, digits, an optional point with more digits.
        size_t start = i;
        if (c == '-') ++i;
        size_t digits = i;
        while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i;
        if (i == digits) return std::nullopt;
        if (i < d.size() && d[i] == '.') {
            ++i;
            while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i;
        }
        std::string_view text = d.substr(start, i - start);
        auto v = SvgText::number(text);
        if (!v) return std::nullopt;
        out.push_back(Token{0, *v, text});
    }
    return out;
}

// How many numbers one set of a command takes. Relative commands, in lower case, give -1 and so
// make warp_d leave the whole path alone.
int set_size(char cmd) {
    switch (cmd) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    case 'Z': return 0;
    default: return -1;
    }
}

} // namespace

std::string HandmadePass::num(double v, int decimals) {
    std::string s = fixed(v, decimals);
    // Zeros are cut only behind a point, or "100" would shrink to "1". So "12.500" becomes "12.5"
    // and "3.000" becomes "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative number can round to minus zero, for example -0.04 at one decimal.
    if (s == "-0") s = "0";
    return s;
}

double HandmadePass::seed(std::string_view seed_text) {
    // The remainder keeps the phase between 0 and 368.52, whatever the length of the text.
    return double(plat::string_hash(seed_text) % 997u) * 0.37;
}

std::string HandmadePass::run(std::string_view doc, std::string_view seed_text, bool with_tilt) {
    double s = seed(seed_text);
    std::string out = warp_paths(shapes_to_paths(step_gradients(doc)), s);
    return with_tilt ? tilt(out, s) : out;
}

std::string HandmadePass::step_gradients(std::string_view doc) {
    std::string out;
    size_t at = 0;
    for (const SvgText::Element& g : SvgText::elements(doc, {"linearGradient", "radialGradient"})) {
        // Such a gradient has no stops of its own to rewrite, so its text is copied as it is.
        if (g.self_closing) continue;
        out.append(doc.substr(at, g.start_tag_end - at));
        out += banded_stops(read_stops(doc.substr(g.start_tag_end, g.close_begin - g.start_tag_end)));
        // From here to the end of each loop pass, "at" marks the first character not yet copied;
        // the next append starts there, so the closing tag is carried over.
        at = g.close_begin;
    }
    out.append(doc.substr(at));
    return out;
}

std::string HandmadePass::shapes_to_paths(std::string_view doc) {
    std::string out;
    size_t at = 0;
    for (const SvgText::Element& e : SvgText::elements(doc, {"circle", "ellipse", "rect"})) {
        // A shape with an opening and a closing tag may hold children, so it is left as it is.
        if (!e.self_closing) continue;
        std::string d;
        std::vector<std::string_view> dropped;
        if (e.name == "rect") {
            d = rect_d(attr_number(e, "x"), attr_number(e, "y"), attr_number(e, "width"), attr_number(e, "height"),
                       attr_number(e, "rx"));
            dropped = {"x", "y", "width", "height", "rx"};
        } else {
            double rx = e.name == "circle" ? attr_number(e, "r") : attr_number(e, "rx");
            double ry = e.name == "circle" ? rx : attr_number(e, "ry");
            d = ellipse_d(attr_number(e, "cx"), attr_number(e, "cy"), rx, ry);
            dropped = {"cx", "cy", "r", "rx", "ry"};
        }
        out.append(doc.substr(at, e.begin - at));
        out += "<path d=\"" + d + "\"";
        // Only the attributes that now live in the path data are dropped; fill, stroke, transform
        // and the like are carried over in their order.
        for (const auto& a : e.attributes)
            if (std::find(dropped.begin(), dropped.end(), a.name) == dropped.end())
                out += " " + std::string(a.name) + "=\"" + std::string(a.value) + "\"";
        out += "/>";
        at = e.end;
    }
    out.append(doc.substr(at));
    return out;
}

std::string HandmadePass::warp_paths(std::string_view doc, double s) {
    std::string out;
    size_t at = 0;
    for (const SvgText::Span& v : SvgText::attribute_values(doc, "d")) {
        auto warped = warp_d(doc.substr(v.begin, v.end - v.begin), s);
        // Leaving "at" where it is means that the untouched path is copied with the next stretch
        // of text.
        if (!warped) continue;
        out.append(doc.substr(at, v.begin - at));
        out += *warped;
        at = v.end;
    }
    out.append(doc.substr(at));
    return out;
}

Point HandmadePass::warp(Point p, double s) {
    // The shift depends on nothing but the position and the seed, so points that coincide in two
    // shapes still meet afterwards. The slow wave and the 0.45 of a faster one together move a
    // point by at most 1.45 times WOBBLE on each axis.
    return p + WOBBLE * Point(std::sin(0.17 * p.y + s) + 0.45 * std::sin(0.43 * p.x + 0.11 * p.y + 2.0 * s),
                              std::sin(0.19 * p.x + 1.3 * s) + 0.45 * std::sin(0.41 * p.y - 0.13 * p.x + 3.0 * s));
}

// Gives none as soon as anything in the path is not understood, so that a path is never half
// rewritten.
std::optional<std::string> HandmadePass::warp_d(std::string_view d, double s) {
    auto tokens = tokenize(d);
    if (!tokens) return std::nullopt;
    std::string out;
    // Both stay in the unwarped coordinates; points are warped only as they are written, so shifts
    // do not add up along the path.
    Point cur(0.0), start(0.0);
    auto emit_point = [&](Point p) {
        Point w = warp(p, s);
        out += " " + num(w.x) + " " + num(w.y);
    };
    auto line_to = [&](Point target) {
        Point delta = target - cur;
        double n = glm::length(delta);
        if (n > BEND_LENGTH) {
            Point m = (cur + target) * 0.5;
            double bump = std::sin(0.31 * m.x + 0.23 * m.y + 5.0 * s) * std::min(0.03 * n, 1.6);
            // The vector (dy, -dx) divided by the length is the unit normal, so the control point
            // moves straight away from the line.
            Point control = m + bump * Point(delta.y, -delta.x) / n;
            out += " Q";
            emit_point(control);
        } else {
            out += " L";
        }
        emit_point(target);
        cur = target;
    };
    size_t i = 0;
    const auto& t = *tokens;
    while (i < t.size()) {
        if (!t[i].letter) return std::nullopt; // numbers with no command before them
        char cmd = t[i].letter;
        int size = set_size(cmd);
        if (size < 0) return std::nullopt;
        ++i;
        if (size == 0) {
            out += " Z";
            // After closing, the pen is back at the start of the subpath, and a following line is
            // measured from there.
            cur = start;
            continue;
        }
        bool first = true;
        // One command letter may serve several sets, as in "L 1 2 3 4". The flag forces a first
        // set, so a letter without its numbers fails the test below.
        while (first || (i < t.size() && !t[i].letter)) {
            // Must come before the tokens are read by index, or an incomplete last set would run
            // past the end.
            if (i + size_t(size) > t.size()) return std::nullopt;
            for (int k = 0; k < size; ++k)
                if (t[i + size_t(k)].letter) return std::nullopt;
            const Token* v = &t[i];
            auto at = [&](int k) { return Point(v[k].value, v[k + 1].value); };
            switch (cmd) {
            case 'M':
                cur = start = at(0);
                out += " M";
                emit_point(cur);
                cmd = 'L'; // pairs after the first of an M are lines
                break;
            case 'L': line_to(at(0)); break;
            // H and V give one coordinate and take the other from the pen. They are written as L
            // or Q, because the warped ends need not be level any more.
            case 'H': line_to(Point(v[0].value, cur.y)); break;
            case 'V': line_to(Point(cur.x, v[0].value)); break;
            case 'C': case 'S': case 'Q': case 'T': {
                out += std::string(" ") + cmd;
                // Control points are warped along with the end point, so the curve follows its
                // ends.
                for (int k = 0; k < size; k += 2) emit_point(at(k));
                cur = at(size - 2);
                break;
            }
            case 'A': {
                out += " A";
                // Radii, rotation and the two flags are copied as text; just the end point is
                // warped.
                for (int k = 0; k < 5; ++k) out += " " + std::string(v[k].text);
                cur = at(5);
                emit_point(cur);
                break;
            }
            }
            i += size_t(size);
            first = false;
        }
    }
    // Each command is written with a space before it, so the first one is cut.
    if (!out.empty() && out.front() == ' ') out.erase(0, 1);
    return out;
}

std::string HandmadePass::tilt(std::string_view doc, double s) {
    size_t close = doc.rfind("</svg>");
    // Without a closing tag or a place behind the definitions the document comes back as it was,
    // so the group is never left open.
    if (close == std::string_view::npos) return std::string(doc);
    size_t open = SvgText::end_of_first_defs(doc);
    if (open == std::string_view::npos || open > close) return std::string(doc);
    std::string out(doc.substr(0, open));
    // Read from right to left: shrink, centre, turn. On a 100 wide drawing, 0 goes to 2.5, 100 to
    // 97.5 and 50 stays at 50, which leaves a margin for the corners to turn in.
    out += "<g transform=\"rotate(" + fixed(tilt_degrees(s), 2) + " 50 50) translate(2.5 2.5) scale(0.95)\">";
    out.append(doc.substr(open, close - open));
    out += "</g>";
    out.append(doc.substr(close));
    return out;
}
