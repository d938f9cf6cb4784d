/*
 * Joins pieces of GLSL text into OpenGL programs on first request and returns plain pointers to
 * the cached results. A request becomes a key: a hit returns the stored program, while a miss puts
 * the version line, the variant's defines and the shared source together and compiles them through
 * _build. Scene and tone-mapping programs live in the library's own maps, those with a Shader's
 * code in that Shader's GPU slot. A failed build is cached as null, so callers have to cope with a
 * null result. Lookups also check is_valid, so a program lost with its context is replaced on the
 * next request.
 */
#include "platform/render/shader_library.h"

#include <cstdio>

#include "platform/scene/gpu_slot.h"
#include "platform/scene/shader.h"

namespace plat {

namespace {

// The mat4 at location 4 takes up locations 4 to 7, one per column, which is why the instance
// colour sits at 8. With DEPTH_ONLY just the position is written, and the fragment stage then
// reads none of the varyings. CUSTOM code gets its colours as they were given, without the
// conversion to linear.
const char* SCENE_VERTEX = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in mat4 a_instance;
layout(location = 8) in vec4 a_instance_color;

// The draw's transform already times the view, the projection and the light's map (once a draw on the CPU,
// not once a vertex); batched objects and multi-mesh instances carry the rest in a_instance. The normal
// matrix is the draw's cofactor in view space, signed by its handedness.
uniform mat4 u_model_clip;
uniform mat4 u_model_view;
uniform mat3 u_normal_view;
uniform mat4 u_model_shadow;
uniform float u_shadow_bias;
uniform float u_grow;

out vec3 v_view_pos;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out float v_opacity;
out vec3 v_shadow;

// sRGB to linear as a cubic (within 0.3 % of the exact curve on 0..1, and still growing above 1): cheaper
// per vertex than the exact power.
vec3 to_linear(vec3 c) {
    c = max(c, vec3(0.0));
    return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
}

void main() {
    vec3 position = a_position;
    vec3 normal = a_normal;
#ifdef GROW
    // Along the mesh's normals: posed ones come out of unit length.
    position += normal * u_grow;
#endif
    // Instance transforms are affine: the basis and the offset do what the whole matrix would.
    mat3 basis = mat3(a_instance);
    vec4 local = vec4(basis * position + a_instance[3].xyz, 1.0);
    gl_Position = u_model_clip * local;
#ifndef DEPTH_ONLY
    // The cofactor matrix is the inverse transpose up to a factor: normals stay true under any scale.
    mat3 cofactor = mat3(cross(basis[1], basis[2]), cross(basis[2], basis[0]), cross(basis[0], basis[1]));
    float handed = dot(basis[0], cofactor[0]) < 0.0 ? -1.0 : 1.0;
    v_normal = u_normal_view * (cofactor * normal) * handed;
    v_view_pos = (u_model_view * local).xyz;
    v_uv = a_uv;
    v_opacity = a_instance_color.a;
#ifdef CUSTOM
    v_color = a_color * a_instance_color;
#else
    v_color = vec4(to_linear(a_color.rgb) * to_linear(a_instance_color.rgb), a_color.a);
#endif
#ifdef SHADOWS
    // The light's projection is orthographic: the place in the map needs no divide, and the bias is the
    // same everywhere, so both are done here once a vertex rather than once a pixel.
    v_shadow = (u_model_shadow * local).xyz - vec3(0.0, 0.0, u_shadow_bias);
#endif
#endif
}
)";

// Comes before a Shader's own code, because GLSL needs names declared before use: the globals
// under CUSTOM are how that code gets its inputs and returns its colour.
const char* SCENE_FRAGMENT_HEAD = R"(
in vec3 v_view_pos;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in float v_opacity;
in vec3 v_shadow;

uniform vec4 u_albedo;
uniform sampler2D u_texture;
uniform float u_roughness;
uniform float u_specular;
uniform float u_rim;
// Toward the light, in view space.
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_bias;

out vec4 frag;

#ifdef CUSTOM
vec2 UV;
vec4 COLOR;
vec3 VERTEX;
vec3 ALBEDO;
float ALPHA;
#endif
)";

// With CUSTOM, the Shader's code must define fragment(); the ALBEDO and ALPHA it leaves replace
// the material's albedo, and lighting still follows unless SHADING_UNSHADED is set. The far test
// subtracts the bias because v_shadow.z already has it taken off: a depth of exactly 1 arrives as
// 1 - bias. Wrapped light reaches past the edge: ndl 0 gives 0.5 / 1.5, about 0.33, and it ends at
// ndl -0.5. Roughness 0 gives a shininess of 4096, roughness 1 gives 2. A normal of near zero
// length falls back to +z instead of dividing by zero.
const char* SCENE_FRAGMENT_MAIN = R"(
#ifdef SHADOWS
float shadow_factor() {
    // Past the far end of the map nothing casts.
    if (v_shadow.z >= 1.0 - u_shadow_bias) return 1.0;
    return texture(u_shadow_map, v_shadow);
}
#endif

void main() {
#ifdef DEPTH_ONLY
    frag = vec4(1.0);
#else
    vec4 albedo = u_albedo;
#ifdef TEXTURE
    albedo *= texture(u_texture, v_uv);
#endif
#ifdef VERTEX_COLOR
    albedo *= v_color;
#endif
#ifdef CUSTOM
    UV = v_uv;
    COLOR = v_color;
    VERTEX = v_view_pos;
    ALBEDO = vec3(1.0);
    ALPHA = 1.0;
    fragment();
    albedo = vec4(ALBEDO, ALPHA);
#endif
    albedo.a *= v_opacity;

#ifdef SHADING_UNSHADED
    vec3 color = albedo.rgb;
#else
    float normal_length2 = dot(v_normal, v_normal);
    vec3 n = normal_length2 > 1e-16 ? v_normal * inversesqrt(normal_length2) : vec3(0.0, 0.0, 1.0);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(-v_view_pos);
    float ndl = dot(n, u_light_dir);
    float shadow = 1.0;
#ifdef SHADOWS
    shadow = shadow_factor();
#endif
#if defined(SHADING_TOON)
    float diffuse = smoothstep(0.0, 0.04, ndl);
    shadow = smoothstep(0.3, 0.7, shadow);
#elif defined(SHADING_WRAP)
    float diffuse = clamp((ndl + 0.5) / 1.5, 0.0, 1.0);
#else
    float diffuse = max(ndl, 0.0);
#endif
    vec3 color = albedo.rgb * (u_ambient + u_light_color * (diffuse * shadow));
#ifdef SPECULAR
    float shininess = exp2(11.0 * (1.0 - clamp(u_roughness, 0.0, 1.0)) + 1.0);
    // Normalised Blinn-Phong: rough surfaces spread a dim highlight, smooth ones a small bright one.
    float highlight = pow(max(dot(n, normalize(u_light_dir + v)), 0.0), shininess) * step(0.0, ndl) *
                      (shininess + 8.0) / 25.1327;
#ifdef SHADING_TOON
    highlight = step(0.5, highlight);
#endif
    color += u_light_color * (highlight * u_specular * shadow);
#endif
#ifdef RIM
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 4.0) * u_rim;
    color += rim * mix(albedo.rgb, vec3(1.0), 0.5) * (u_light_color + u_ambient);
#endif
#endif

#ifdef TRANSPARENT
    frag = vec4(color, albedo.a);
#else
    frag = vec4(color, 1.0);
#endif
#endif
}
)";

// Draws one triangle larger than the screen from three vertices without any attributes. Vertex ids
// 0, 1 and 2 give corners (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and (-1,3);
// clipping leaves the whole screen, over which v_uv runs from 0 to 1.
const char* FULLSCREEN_VERTEX = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The order of steps matters. With TRANSPARENT the colour is first divided by its alpha, so the
// curve sees the true brightness: 0.25 at alpha 0.5 becomes 0.5. Exposure and the filmic curve
// work on linear values, while saturation and contrast work on the sRGB result, so contrast pivots
// around 0.5 as displayed; a value of 1 for either leaves the colour as it is.
const char* TONEMAP_FRAGMENT = R"(
in vec2 v_uv;
uniform sampler2D u_hdr;
uniform float u_exposure;
// 1 / filmic(white), the same for every pixel.
uniform float u_white_scale;
uniform float u_saturation;
uniform float u_contrast;
out vec4 frag;

// A filmic curve: a soft toe, a straight middle and a shoulder that rolls highlights off toward white.
vec3 filmic(vec3 x) {
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

// Linear to sRGB: the exact linear toe, then a sum of the square and fourth roots within 0.1 of an 8-bit
// step of the exact power curve; roots are several times cheaper than the power on a software rasteriser.
vec3 to_srgb(vec3 c) {
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 curve = 0.833767725 * s1 + 0.298096577 * s2 - 0.0553227237 * c - 0.0769012231;
    return mix(c * 12.92, curve, step(0.0031308, c));
}

void main() {
    vec4 hdr = texture(u_hdr, v_uv);
    vec3 c = max(hdr.rgb, vec3(0.0));
#ifdef TRANSPARENT
    if (hdr.a > 0.0) c /= hdr.a;
#endif
    c *= u_exposure;
#ifdef FILMIC
    c = filmic(c) * u_white_scale;
#endif
    c = to_srgb(clamp(c, 0.0, 1.0));
#ifdef ADJUST
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(0.5), mix(vec3(luma), c, u_saturation), u_contrast);
    c = clamp(c, 0.0, 1.0);
#endif
#ifdef TRANSPARENT
    frag = vec4(c, clamp(hdr.a, 0.0, 1.0));
#else
    frag = vec4(c, 1.0);
#endif
}
)";

// Each instance is one rectangle given in clip space, with one corner in xy and the opposite one
// in zw, drawn as six vertices. Bit 0 of the corner picks x and bit 1 picks y, so corner 3 is
// (r.z, r.w). RECTS must be defined ahead of this text, and a draw may not have more instances
// than that.
const char* DEPTH_COPY_VERTEX = R"(
uniform vec4 u_rects[RECTS];
const int CORNERS[6] = int[6](0, 1, 2, 2, 1, 3);
void main() {
    vec4 r = u_rects[gl_InstanceID];
    int corner = CORNERS[gl_VertexID];
    gl_Position = vec4((corner & 1) != 0 ? r.z : r.x, (corner & 2) != 0 ? r.w : r.y, 0.0, 1.0);
}
)";

// Reads the texel at the pixel's own coordinates, so depths keep their place and are not filtered.
// The written depth replaces the rectangle's own, and OpenGL stores it only while the depth test
// is enabled and depth writes are on.
const char* DEPTH_COPY_FRAGMENT = R"(
uniform sampler2D u_depth;
void main() {
    gl_FragDepth = texelFetch(u_depth, ivec2(gl_FragCoord.xy), 0).r;
}
)";

// GLSL wants the version directive ahead of everything else, so defines are added after it.
const char* VERSION = "#version 330 core\n";

// A shader material's compiled variants, kept with its Shader.
class CustomPrograms : public GpuResource {
public:
    // Keyed by ShaderVariant::key(); a null program marks a variant that failed to build.
    std::map<uint32_t, std::unique_ptr<ShaderProgram>> programs;
};

} // namespace

// Null when the build failed. The pointer stays owned by the library and is good until a later
// call has to rebuild the program.
const ShaderProgram* ShaderLibrary::depth_copy_program() {
    // The flag tells "not tried yet" from "tried and failed": without it a failing shader would be
    // compiled and reported again on each call.
    if (!_depth_copy_built || (_depth_copy && !_depth_copy->is_valid())) {
        const std::string rects = "#define RECTS " + std::to_string(DEPTH_COPY_RECTS) + "\n";
        _depth_copy = _build("depth copy", VERSION + rects + DEPTH_COPY_VERTEX,
                             std::string(VERSION) + DEPTH_COPY_FRAGMENT);
        _depth_copy_built = true;
    }
    return _depth_copy.get();
}

// Returns null on failure, after keeping the message for last_error() and printing it. A later
// success leaves the earlier message in place.
std::unique_ptr<ShaderProgram> ShaderLibrary::_build(const std::string& name, const std::string& vertex,
                                                     const std::string& fragment) {
    std::string error;
    auto program = ShaderProgram::build(name, vertex, fragment, &error);
    if (!program) {
        _last_error = error;
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return program;
}

// The result belongs to the cache, so callers must not delete it or hold it past the cache entry's
// life.
const ShaderProgram* ShaderLibrary::scene_program(const ShaderVariant& variant, const Shader* custom) {
    std::map<uint32_t, std::unique_ptr<ShaderProgram>>* cache = &_scene;
    if (custom) {
        // Keeping the programs in the Shader's slot ties their life to it and lets two Shaders use
        // the same variant key without clashing.
        auto* resource = custom->gpu_slot().get_as<CustomPrograms>();
        if (!resource) {
            custom->gpu_slot().set(std::make_unique<CustomPrograms>());
            resource = custom->gpu_slot().get_as<CustomPrograms>();
        }
        cache = &resource->programs;
    }
    uint32_t key = variant.key();
    // An entry holding null is a hit too: it is returned as null, which spares a broken shader
    // from being compiled on every draw.
    auto it = cache->find(key);
    // A program from a context that has since closed is built again.
    if (it != cache->end() && (!it->second || it->second->is_valid())) return it->second.get();

    // Both stages get the same defines, so the conditional code in the two agrees. CUSTOM is not
    // in the key and need not be, since custom programs have a separate map.
    std::string defines = variant.defines() + (custom ? "#define CUSTOM\n" : "");
    std::string vertex = VERSION + defines + SCENE_VERTEX;
    std::string fragment = VERSION + defines + SCENE_FRAGMENT_HEAD;
    if (custom) fragment += custom->code() + "\n";
    fragment += SCENE_FRAGMENT_MAIN;
    std::string name = (custom ? "custom material " : "scene ") + std::to_string(key);
    auto program = _build(name, vertex, fragment);
    // Taken before the move, which leaves the local pointer null. The assignment that follows also
    // destroys an outdated program under the same key.
    const ShaderProgram* result = program.get();
    (*cache)[key] = std::move(program);
    return result;
}

const ShaderProgram* ShaderLibrary::tonemap_program(const TonemapVariant& variant) {
    // One bit per option: filmic with transparent gives 1 | 4 = 5, so there are at most eight
    // programs.
    const uint32_t key =
        uint32_t(variant.filmic) | uint32_t(variant.adjust) << 1 | uint32_t(variant.transparent) << 2;
    auto it = _tonemap.find(key);
    if (it != _tonemap.end() && (!it->second || it->second->is_valid())) return it->second.get();
    std::string defines;
    if (variant.filmic) defines += "#define FILMIC\n";
    if (variant.adjust) defines += "#define ADJUST\n";
    if (variant.transparent) defines += "#define TRANSPARENT\n";
    // The vertex text has no conditional parts and goes without the defines.
    auto program = _build("tone map " + std::to_string(key), std::string(VERSION) + FULLSCREEN_VERTEX,
                          VERSION + defines + TONEMAP_FRAGMENT);
    const ShaderProgram* result = program.get();
    _tonemap[key] = std::move(program);
    return result;
}

} // namespace plat
