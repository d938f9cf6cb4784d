#pragma once

// Math on top of glm. Conventions: metres, seconds, radians; Y up, right-handed. A yaw of 0 faces +Z and a
// positive yaw turns +Z toward +X. Euler angles (x, y, z) apply Z first, then X, then Y:
// basis = Ry(y) · Rx(x) · Rz(z). A transform is translate · rotate · scale. Cameras look along their −Z.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Quat = glm::quat;

constexpr float PI = 3.14159265358979323846f;
constexpr float TAU = 6.28318530717958647692f;
constexpr float CMP_EPSILON = 1e-5f;

// ---------------------------------------------------------------------------------------------------------
// Scalar and vector helpers

template <class T> constexpr T lerp(const T& from, const T& to, float t) {
    return from + (to - from) * t;
}

// Interpolates between two angles the shortest way round; the result is not wrapped. When the two are
// exactly half a turn apart the turn goes the negative way.
float lerp_angle(float from, float to, float t);

// Steps `from` toward `to` by at most `delta`, never past it.
float move_toward(float from, float to, float delta);
Vec2 move_toward(Vec2 from, Vec2 to, float delta);
Vec3 move_toward(Vec3 from, Vec3 to, float delta);

// Remainders that are never negative: the result lies in [0, |b|). A divisor of 0 gives 0.
int posmod(int a, int b);
float fposmod(float a, float b);

// Clamps v to [lo, hi]. When lo > hi the result is hi (max with lo first, then min with hi), for every v.
template <class T> constexpr T clamp(T v, T lo, T hi) {
    T r = v < lo ? lo : v;
    return r > hi ? hi : r;
}

// `base` widened or heightened to the aspect of `target`, never cut; `base` itself for an empty target.
Vec2 expand_to_aspect(Vec2 base, Vec2 target);

// A real as a whole number in [lo, hi], the fraction dropped; NaN gives lo. A plain cast of a NaN or of a
// real beyond int's range is undefined.
int clamp_to_int(double v, int lo, int hi);

// 0 below `from`, 1 above `to`, the smooth cubic between. With from == to it is a step at `from`.
float smoothstep(float from, float to, float x);

constexpr float deg_to_rad(float deg) {
    return deg * (PI / 180.0f);
}
constexpr float rad_to_deg(float rad) {
    return rad * (180.0f / PI);
}

float db_to_linear(float db);
// 0 or less gives minus infinity.
float linear_to_db(float linear);

bool is_equal_approx(float a, float b, float eps = CMP_EPSILON);
bool is_equal_approx(Vec3 a, Vec3 b, float eps = CMP_EPSILON);

// Every component is a finite number (no infinity, no NaN).
inline bool is_finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool is_finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Unit vector in the direction of v; a zero, tiny or non-finite vector gives the zero vector.
inline Vec2 safe_normalized(Vec2 v) {
    float len = glm::length(v);
    if (!(len > 1e-12f) || !std::isfinite(len)) return Vec2(0.0f);
    return v / len;
}
inline Vec3 safe_normalized(Vec3 v) {
    float len = glm::length(v);
    if (!(len > 1e-12f) || !std::isfinite(len)) return Vec3(0.0f);
    return v / len;
}

// Unsigned angle in [0, π] between two vectors; 0 when either is zero.
float angle_between(Vec3 a, Vec3 b);

// v turned by `angle` about `axis` (right-handed; the axis need not be unit length; a zero axis leaves v).
Vec3 rotated(Vec3 v, Vec3 axis, float angle);

// The vector on the ground plane (y = 0) and the distance between two points seen from above.
constexpr Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}
// Inline, as the rules ask for it millions of times a match.
inline float flat_dist(Vec3 a, Vec3 b) {
    float dx = a.x - b.x;
    float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Yaw of a direction (0 for +Z, π/2 for +X) and the horizontal unit direction of a yaw.
float yaw_of(Vec3 dir);
Vec3 yaw_dir(float yaw);

// ---------------------------------------------------------------------------------------------------------
// Color: float RGBA; channels may exceed 1 (bright emissive tints).

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // "8a5a2b", "#8a5a2b", "8a5a2bff" or "#8a5a2bff" (RRGGBB or RRGGBBAA, either case).
    static std::optional<Color> parse_hex(std::string_view text);
    // As parse_hex, but a malformed text gives opaque magenta so the mistake shows.
    static Color hex(std::string_view text);
    // Lower-case RRGGBB (RRGGBBAA with alpha); channels are clamped to [0, 1] and rounded.
    std::string to_hex(bool with_alpha = false) const;

    // c + (1 − c)·amount and c·(1 − amount) on red, green and blue; alpha is kept.
    Color lightened(float amount) const;
    Color darkened(float amount) const;
    // Mix of all four channels.
    Color lerp(const Color& to, float t) const;

    Vec4 to_vec4() const { return Vec4(r, g, b, a); }
    bool operator==(const Color&) const = default;
};

// ---------------------------------------------------------------------------------------------------------
// Basis: a 3x3 matrix whose columns are the local x, y and z axes.

struct Basis {
    glm::mat3 m{1.0f};

    Basis() = default;
    explicit Basis(const glm::mat3& mat) : m(mat) {}
    Basis(Vec3 x_axis, Vec3 y_axis, Vec3 z_axis) : m(x_axis, y_axis, z_axis) {}

    static Basis from_euler(Vec3 euler);
    static Basis from_axis_angle(Vec3 axis, float angle);
    static Basis from_scale(Vec3 scale);
    static Basis from_quat(const Quat& q);
    // A rotation whose −Z points along `target_dir` (+Z with model_front, for models that face +Z), with
    // its +Y as close to `up` as possible. A zero direction gives the identity; a direction parallel to
    // `up` picks another up.
    static Basis looking_at(Vec3 target_dir, Vec3 up = Vec3(0, 1, 0), bool model_front = false);

    // Euler angles of a pure rotation, each in (−π, π], x in [−π/2, π/2]; from_euler(get_euler()) gives
    // the same rotation.
    Vec3 get_euler() const;
    Quat get_quat() const;
    // Lengths of the axes.
    Vec3 get_scale() const;

    Vec3 x() const { return m[0]; }
    Vec3 y() const { return m[1]; }
    Vec3 z() const { return m[2]; }

    Vec3 xform(Vec3 v) const { return m * v; }
    Basis inverse() const { return Basis(glm::inverse(m)); }
    Basis transposed() const { return Basis(glm::transpose(m)); }
    Basis orthonormalized() const;
    // Rotated about `axis` in the parent's space: R · this.
    Basis rotated(Vec3 axis, float angle) const;
    // Each local axis scaled: this · S (so a rotation then scaled is rotate · scale).
    Basis scaled(Vec3 scale) const;

    Basis operator*(const Basis& o) const { return Basis(m * o.m); }
    bool is_equal_approx(const Basis& o, float eps = CMP_EPSILON) const;
};

// ---------------------------------------------------------------------------------------------------------
// AABB and Rect2: a corner position and a size (the size is expected non-negative).

struct AABB {
    Vec3 position{0.0f};
    Vec3 size{0.0f};

    Vec3 end() const { return position + size; }
    Vec3 center() const { return position + size * 0.5f; }
    // Points on the boundary are inside.
    bool has_point(Vec3 p) const;
    // Boxes that only touch do not intersect.
    bool intersects(const AABB& o) const;
    AABB merged(const AABB& o) const;
    AABB expanded(Vec3 p) const;
    AABB grown(float by) const;
};

struct Rect2 {
    Vec2 position{0.0f};
    Vec2 size{0.0f};

    Vec2 end() const { return position + size; }
    Vec2 center() const { return position + size * 0.5f; }
    // The near edges are inside, the far edges outside, so rectangles that tile share no point.
    bool has_point(Vec2 p) const;
    bool intersects(const Rect2& o) const;
    // The overlap of two rectangles; an empty rectangle (size 0) at `position` when they do not overlap.
    Rect2 intersection(const Rect2& o) const;
    Rect2 merged(const Rect2& o) const;
    Rect2 grown(float by) const;
};

// ---------------------------------------------------------------------------------------------------------
// Transform3D: translate · rotate · scale, as a basis and an origin.

struct Transform3D {
    Basis basis;
    Vec3 origin{0.0f};

    Transform3D() = default;
    Transform3D(const Basis& b, Vec3 o) : basis(b), origin(o) {}

    Vec3 xform(Vec3 p) const { return basis.xform(p) + origin; }
    // The box around the transformed box.
    AABB xform(const AABB& box) const;
    Transform3D operator*(const Transform3D& o) const {
        return Transform3D(basis * o.basis, basis.xform(o.origin) + origin);
    }
    Transform3D affine_inverse() const;
    // Same origin, turned so that −Z (+Z with model_front) points at `target`; unchanged when the target
    // is the origin itself.
    Transform3D looking_at(Vec3 target, Vec3 up = Vec3(0, 1, 0), bool model_front = false) const;
    // Moved by `offset` in the parent's space.
    Transform3D translated(Vec3 offset) const { return Transform3D(basis, origin + offset); }
    glm::mat4 to_mat4() const;
    bool is_equal_approx(const Transform3D& o, float eps = CMP_EPSILON) const;
};

} // namespace plat
