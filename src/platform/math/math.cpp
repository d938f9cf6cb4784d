/*
 * Provides the math shared by the platform code: scalar and angle helpers, colors, rotation bases,
 * boxes and transforms. The functions work on their arguments and return new values, without
 * changing shared state. The axis rotation in rotated() builds Basis::from_axis_angle, which
 * Basis::rotated uses in turn, and Transform3D relies on Basis for its rotation and scale. Angles
 * are in radians. Many degenerate inputs, such as a zero axis or divisor, give a fixed fallback.
 */
#include "platform/math/math.h"

#include <cmath>
#include <limits>

namespace plat {

// Wraps the difference into -π to π, so the turn takes the shorter way. From 3.0 to -3.0 the raw
// difference of -6 becomes about 0.283. The result is not wrapped: t = 1 gives about 3.283, the
// same direction as -3.0.
float lerp_angle(float from, float to, float t) {
    float diff = fposmod(to - from + PI, TAU) - PI;
    return from + diff * t;
}

// Lands exactly on `to` once it is within delta, so it never overshoots: from 9 to 10 with delta 3
// gives 10. A negative delta moves away.
float move_toward(float from, float to, float delta) {
    if (std::fabs(to - from) <= delta) return to;
    return from + (to > from ? delta : -delta);
}

template <class V> static V move_toward_vec(V from, V to, float delta) {
    V d = to - from;
    float len = glm::length(d);
    // The tiny length limit guards the division below when the points coincide and delta is
    // negative.
    if (len <= delta || len <= 1e-12f) return to;
    return from + d * (delta / len);
}

Vec2 move_toward(Vec2 from, Vec2 to, float delta) {
    return move_toward_vec(from, to, delta);
}
Vec3 move_toward(Vec3 from, Vec3 to, float delta) {
    return move_toward_vec(from, to, delta);
}

// The result lies in 0 to |b| - 1 whatever the signs, unlike %: posmod(-1, 3) is 2.
int posmod(int a, int b) {
    if (b == 0) return 0;
    // Work in 64 bits so that INT_MIN and a negative divisor are safe.
    int64_t m = b < 0 ? -int64_t(b) : int64_t(b);
    int64_t r = int64_t(a) % m;
    return int(r < 0 ? r + m : r);
}

// The result lies in [0, |b|), so fposmod(-0.5, 2) is 1.5. lerp_angle depends on this range.
float fposmod(float a, float b) {
    if (b == 0.0f) return 0.0f;
    float m = std::fabs(b);
    float r = std::fmod(a, m);
    if (r < 0.0f) r += m;
    // A tiny negative remainder plus m can round to m itself.
    return r >= m ? 0.0f : r;
}

// Keeps one side of base and enlarges the other, so nothing of base is cut off. A base of 1920 ×
// 1080 becomes 2160 × 1080 for a 2:1 target and 1920 × 1920 for a square one.
Vec2 expand_to_aspect(Vec2 base, Vec2 target) {
    if (!(target.x > 0.0f && target.y > 0.0f)) return base;
    float aspect = target.x / target.y;
    if (aspect >= base.x / base.y) return Vec2(base.y * aspect, base.y);
    return Vec2(base.x, base.x / aspect);
}

// The limits are tested before the cast because converting an out-of-range double to int is
// undefined. In between, the fraction is cut toward zero.
int clamp_to_int(double v, int lo, int hi) {
    if (!(v > double(lo))) return lo; // NaN too
    if (v >= double(hi)) return hi;
    return int(v);
}

float smoothstep(float from, float to, float x) {
    // Equal edges would divide by zero, so they act as a hard step. Edges in descending order work
    // and give a falling curve.
    if (from == to) return x < from ? 0.0f : 1.0f;
    float t = clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The factor is the reciprocal of the one in linear_to_db, so the two functions undo each other
// and must change together. 20 dB gives about 10.
float db_to_linear(float db) {
    return std::exp(db * 0.11512925464970229f);
}

float linear_to_db(float linear) {
    // Zero, negative and NaN input read as silence; db_to_linear turns the negative infinity back
    // into 0.
    if (!(linear > 0.0f)) return -std::numeric_limits<float>::infinity();
    return std::log(linear) * 8.6858896380650366f;
}

// The tolerance grows with |a| but never drops below eps: for eps 0.00001 it is 0.01 at a = 1000.
// The first test lets equal infinities pass, whose difference would be NaN.
bool is_equal_approx(float a, float b, float eps) {
    if (a == b) return true;
    float tolerance = eps * std::fabs(a);
    if (tolerance < eps) tolerance = eps;
    return std::fabs(a - b) < tolerance;
}

bool is_equal_approx(Vec3 a, Vec3 b, float eps) {
    return is_equal_approx(a.x, b.x, eps) && is_equal_approx(a.y, b.y, eps) && is_equal_approx(a.z, b.z, eps);
}

float angle_between(Vec3 a, Vec3 b) {
    // atan2 of sine and cosine stays accurate near 0 and π, where acos of the dot product does not.
    float s = glm::length(glm::cross(a, b));
    // Sine and cosine both carry the factor |a||b|, so the inputs need not be normalized. The
    // angle is unsigned, from 0 to π.
    float c = glm::dot(a, b);
    if (s == 0.0f && c == 0.0f) return 0.0f;
    return std::atan2(s, c);
}

// Rodrigues' formula: the part of v along the axis stays and the rest turns right-handed. A
// quarter turn of +X about +Y gives -Z.
Vec3 rotated(Vec3 v, Vec3 axis, float angle) {
    Vec3 k = safe_normalized(axis);
    if (k == Vec3(0.0f)) return v;
    float c = std::cos(angle);
    float s = std::sin(angle);
    return v * c + glm::cross(k, v) * s + k * (glm::dot(k, v) * (1.0f - c));
}

// Yaw 0 faces +Z and π/2 faces +X; the height of dir is ignored. yaw_dir is the inverse and
// matches the Z column of a basis turned about Y.
float yaw_of(Vec3 dir) {
    return std::atan2(dir.x, dir.z);
}

Vec3 yaw_dir(float yaw) {
    return Vec3(std::sin(yaw), 0.0f, std::cos(yaw));
}

// ---------------------------------------------------------------------------------------------------------
// Color

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> Color::parse_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque color.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int hi = hex_digit(text[2 * i]);
        int lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Unreadable text gives opaque magenta; call parse_hex where a failure must be told apart.
Color Color::hex(std::string_view text) {
    return parse_hex(text).value_or(Color{1.0f, 0.0f, 1.0f, 1.0f});
}

std::string Color::to_hex(bool with_alpha) const {
    static const char DIGITS[] = "0123456789abcdef";
    const float channels[4] = {r, g, b, a};
    std::string out;
    for (int i = 0; i < (with_alpha ? 4 : 3); ++i) {
        float c = channels[i];
        // Rounds to the nearest step, so 0.5 becomes 128, written as 80. Values outside 0 to 1 are
        // clamped and do not survive a round trip.
        int v = c > 0.0f ? int(std::lround(clamp(c, 0.0f, 1.0f) * 255.0f)) : 0; // NaN reads as 0
        out += DIGITS[v >> 4];
        out += DIGITS[v & 15];
    }
    return out;
}

Color Color::lightened(float amount) const {
    return Color{r + (1.0f - r) * amount, g + (1.0f - g) * amount, b + (1.0f - b) * amount, a};
}

Color Color::darkened(float amount) const {
    return Color{r * (1.0f - amount), g * (1.0f - amount), b * (1.0f - amount), a};
}

Color Color::lerp(const Color& to, float t) const {
    return Color{plat::lerp(r, to.r, t), plat::lerp(g, to.g, t), plat::lerp(b, to.b, t),
                 plat::lerp(a, to.a, t)};
}

// ---------------------------------------------------------------------------------------------------------
// Basis

namespace {

// cos and sin of an angle; a zero angle (most turns are about one axis) costs no call, and its sine
// keeps the zero's sign as std::sin does.
void cos_sin(float a, float& c, float& s) {
    if (a == 0.0f) {
        c = 1.0f;
        s = a;
        return;
    }
    c = std::cos(a);
    s = std::sin(a);
}

} // namespace

// Applied to a vector, the Z turn acts first, then X, then Y. get_euler reads single entries of
// this product, so a change of order must be made in both.
Basis Basis::from_euler(Vec3 e) {
    float cx, sx, cy, sy, cz, sz;
    cos_sin(e.x, cx, sx);
    cos_sin(e.y, cy, sy);
    cos_sin(e.z, cz, sz);
    // Ry · Rx · Rz written out; glm matrices are indexed [column][row].
    glm::mat3 r;
    r[0][0] = cy * cz + sy * sx * sz;
    r[1][0] = -cy * sz + sy * sx * cz;
    r[2][0] = sy * cx;
    r[0][1] = cx * sz;
    r[1][1] = cx * cz;
    r[2][1] = -sx;
    r[0][2] = -sy * cz + cy * sx * sz;
    r[1][2] = sy * sz + cy * sx * cz;
    r[2][2] = cy * cx;
    return Basis(r);
}

Vec3 Basis::get_euler() const {
    // Row 1, column 2 is −sin x.
    float m12 = m[2][1];
    // Away from the poles cos x is positive and common to both arguments of each atan2, so it
    // cancels out. This expects a basis without scale.
    if (m12 < 1.0f - 1e-6f && m12 > -1.0f + 1e-6f) {
        float x = std::asin(-m12);
        float y = std::atan2(m[2][0], m[2][2]);
        float z = std::atan2(m[0][1], m[1][1]);
        return Vec3(x, y, z);
    }
    // Gimbal lock (x = ±π/2): only y + z or y − z is defined; put it all in y.
    float x = m12 < 0.0f ? PI * 0.5f : -PI * 0.5f;
    // With x = π/2, angles y = 0.5 and z = 0.2 come back as y = 0.3 and z = 0, which is the same
    // rotation.
    float y = std::atan2(-m[0][2], m[0][0]);
    return Vec3(x, y, 0.0f);
}

Basis Basis::from_axis_angle(Vec3 axis, float angle) {
    Vec3 k = safe_normalized(axis);
    if (k == Vec3(0.0f)) return Basis();
    // The columns of a basis are the images of the unit axes, so turning each axis gives the
    // matrix.
    return Basis(plat::rotated(Vec3(1, 0, 0), k, angle), plat::rotated(Vec3(0, 1, 0), k, angle),
                 plat::rotated(Vec3(0, 0, 1), k, angle));
}

Basis Basis::from_scale(Vec3 s) {
    return Basis(Vec3(s.x, 0, 0), Vec3(0, s.y, 0), Vec3(0, 0, s.z));
}

Basis Basis::from_quat(const Quat& q) {
    return Basis(glm::mat3_cast(glm::normalize(q)));
}

Quat Basis::get_quat() const {
    // The quaternion conversion expects a pure rotation, so scale and shear are taken out first.
    return glm::normalize(glm::quat_cast(orthonormalized().m));
}

// Column lengths carry no sign, so a mirrored axis scaled by -2 reads as 2.
Vec3 Basis::get_scale() const {
    return Vec3(glm::length(m[0]), glm::length(m[1]), glm::length(m[2]));
}

// Gram-Schmidt in the order X, Y, Z: X keeps its direction, Y loses its part along X, and Z loses
// its parts along both.
Basis Basis::orthonormalized() const {
    Vec3 x = safe_normalized(m[0]);
    Vec3 y = safe_normalized(m[1] - x * glm::dot(x, m[1]));
    Vec3 z = safe_normalized(m[2] - x * glm::dot(x, m[2]) - y * glm::dot(y, m[2]));
    return Basis(x, y, z);
}

Basis Basis::looking_at(Vec3 target_dir, Vec3 up, bool model_front) {
    Vec3 forward = safe_normalized(target_dir);
    if (forward == Vec3(0.0f)) return Basis();
    // The Z column points at the target for model_front and away from it otherwise, when the front
    // is -Z.
    Vec3 z = model_front ? forward : -forward;
    Vec3 x = safe_normalized(glm::cross(up, z));
    if (x == Vec3(0.0f)) {
        // Looking straight along `up`: any up across it will do; take the axis least aligned with z.
        Vec3 alt = std::fabs(z.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        x = safe_normalized(glm::cross(glm::cross(z, alt), z));
    }
    Vec3 y = glm::cross(z, x);
    return Basis(x, y, z);
}

Basis Basis::rotated(Vec3 axis, float angle) const {
    // Multiplying on the left applies the new turn after the existing one, about an axis in the
    // parent's space.
    return from_axis_angle(axis, angle) * *this;
}

// Scales the columns, so the factors act along the basis's own axes.
Basis Basis::scaled(Vec3 s) const {
    return Basis(m[0] * s.x, m[1] * s.y, m[2] * s.z);
}

bool Basis::is_equal_approx(const Basis& o, float eps) const {
    for (int c = 0; c < 3; ++c) {
        if (!plat::is_equal_approx(Vec3(m[c]), Vec3(o.m[c]), eps)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// AABB and Rect2

bool AABB::has_point(Vec3 p) const {
    Vec3 e = end();
    return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= e.x && p.y <= e.y &&
           p.z <= e.z;
}

// The comparisons are strict, so boxes that only share a face do not intersect, although has_point
// counts the faces as inside.
bool AABB::intersects(const AABB& o) const {
    Vec3 e = end(), oe = o.end();
    return position.x < oe.x && o.position.x < e.x && position.y < oe.y && o.position.y < e.y &&
           position.z < oe.z && o.position.z < e.z;
}

AABB AABB::merged(const AABB& o) const {
    Vec3 lo = glm::min(position, o.position);
    Vec3 hi = glm::max(end(), o.end());
    return AABB{lo, hi - lo};
}

AABB AABB::expanded(Vec3 p) const {
    Vec3 lo = glm::min(position, p);
    Vec3 hi = glm::max(end(), p);
    return AABB{lo, hi - lo};
}

AABB AABB::grown(float by) const {
    return AABB{position - Vec3(by), size + Vec3(2.0f * by)};
}

// The far edges are excluded, so a point on the border between two adjacent rectangles belongs to
// only one.
bool Rect2::has_point(Vec2 p) const {
    Vec2 e = end();
    return p.x >= position.x && p.y >= position.y && p.x < e.x && p.y < e.y;
}

bool Rect2::intersects(const Rect2& o) const {
    Vec2 e = end(), oe = o.end();
    return position.x < oe.x && o.position.x < e.x && position.y < oe.y && o.position.y < e.y;
}

Rect2 Rect2::intersection(const Rect2& o) const {
    Vec2 lo = glm::max(position, o.position);
    Vec2 hi = glm::min(end(), o.end());
    // Rectangles that are apart or merely touch give a zero size instead of a negative one.
    if (hi.x <= lo.x || hi.y <= lo.y) return Rect2{lo, Vec2(0.0f)};
    return Rect2{lo, hi - lo};
}

Rect2 Rect2::merged(const Rect2& o) const {
    Vec2 lo = glm::min(position, o.position);
    Vec2 hi = glm::max(end(), o.end());
    return Rect2{lo, hi - lo};
}

Rect2 Rect2::grown(float by) const {
    return Rect2{position - Vec2(by), size + Vec2(2.0f * by)};
}

// ---------------------------------------------------------------------------------------------------------
// Transform3D

AABB Transform3D::xform(const AABB& box) const {
    // Each output axis spans the sum of the absolute contributions of the input extents.
    Vec3 center = xform(box.center());
    // A cube of size 2 turned 45° about Y spans about 2.83 in x and z. The result encloses the
    // turned box, so transforming it again and again can keep enlarging it.
    Vec3 half = box.size * 0.5f;
    Vec3 extent(0.0f);
    for (int c = 0; c < 3; ++c) extent += glm::abs(Vec3(basis.m[c])) * half[c];
    return AABB{center - extent, extent * 2.0f};
}

// Solves q = B·p + o for p, which gives B⁻¹·q - B⁻¹·o. The basis must be invertible.
Transform3D Transform3D::affine_inverse() const {
    Basis inv = basis.inverse();
    return Transform3D(inv, inv.xform(-origin));
}

Transform3D Transform3D::looking_at(Vec3 target, Vec3 up, bool model_front) const {
    // With the target at the origin there is no direction, so the present rotation is kept.
    // Otherwise the basis is replaced and any scale in it is lost.
    if (safe_normalized(target - origin) == Vec3(0.0f)) return *this;
    return Transform3D(Basis::looking_at(target - origin, up, model_front), origin);
}

glm::mat4 Transform3D::to_mat4() const {
    glm::mat4 out(basis.m);
    out[3] = Vec4(origin, 1.0f);
    return out;
}

bool Transform3D::is_equal_approx(const Transform3D& o, float eps) const {
    return basis.is_equal_approx(o.basis, eps) && plat::is_equal_approx(origin, o.origin, eps);
}

} // namespace plat
