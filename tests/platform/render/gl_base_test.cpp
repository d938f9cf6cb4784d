/*
 * Checks the ground under the renderer with plain GL calls: the kind of context the suite's window
 * gives, the error text for shaders that do not compile, and a triangle drawn into a render target
 * and read back as an image. The GL tests share one offscreen window through their fixture and
 * skip without it; the headless test opens its own window and needs no OpenGL.
 */
#include <epoxy/gl.h>

#include "offscreen_fixture.h"
#include "platform/render/render_target.h"
#include "platform/render/shader_program.h"

using namespace plat;

namespace {

// The corners come from gl_VertexID, so no vertex buffer is needed. Halved, they are (-0.5, -0.5),
// (1.5, -0.5) and (-0.5, 1.5): in a 64 by 32 target the left edge falls at x = 16 and the lower
// edge 8 rows above the bottom, which leaves clear pixels on those sides.
const char* VERTEX = R"(#version 330 core
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
void main() { gl_Position = vec4(corners[gl_VertexID] * 0.5, 0.0, 1.0); }
)";

const char* FRAGMENT = R"(#version 330 core
uniform vec4 u_color;
out vec4 frag;
void main() { frag = u_color; }
)";

} // namespace

using GlBaseTest = OffscreenTest;

TEST_F(GlBaseTest, ContextIsOpenGl33CoreAndOffscreen) {
    EXPECT_EQ(window().backend(), DisplayBackend::OFFSCREEN);
    EXPECT_TRUE(window().has_gl());
    EXPECT_GE(epoxy_gl_version(), 33);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_EQ(window().size(), Vec2i(256, 256));
}

TEST_F(GlBaseTest, ShaderErrorsNameTheStageAndShowTheLine) {
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* expected;
    };
    // An undeclared name and a vec3 given to the vec4 gl_Position both fail while their own stage
    // compiles, before any linking. The other stage of each pair compiles, so the error has one
    // stage to name.
    const std::string broken_fragment = "#version 330 core\nout vec4 frag;\nvoid main() { frag = nope; }\n";
    const std::string broken_vertex = "#version 330 core\nvoid main() { gl_Position = vec3(1.0); }\n";
    const Case cases[] = {
        {VERTEX, broken_fragment.c_str(), "fragment stage"},
        {broken_vertex.c_str(), FRAGMENT, "vertex stage"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto program = ShaderProgram::build("probe", c.vertex, c.fragment, &error);
        EXPECT_EQ(program, nullptr);
        EXPECT_NE(error.find("shader \"probe\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The offending source line is quoted with its number.
        EXPECT_NE(error.find(" > "), std::string::npos) << error;
    }
}

TEST_F(GlBaseTest, TriangleIntoTargetReadsBackTopRowFirst) {
    std::string error;
    auto program = ShaderProgram::build("triangle", VERTEX, FRAGMENT, &error);
    ASSERT_NE(program, nullptr) << error;
    RenderTarget target;
    ASSERT_TRUE(target.ensure(Vec2i(64, 32), RenderTarget::Format::RGBA8, true));
    target.bind();
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes.
    GlHandle vao(GlHandle::Kind::VERTEX_ARRAY);
    glBindVertexArray(vao.id());
    program->use();
    program->set("u_color", Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Image image = target.read_back();
    save_artifact(image, "gl_base_triangle");
    ASSERT_EQ(image.width(), 64);
    ASSERT_EQ(image.height(), 32);
    // The triangle covers the lower left of the centre; the top right corner stays clear.
    EXPECT_TRUE(near_color(image, 20, 20, Color{1, 0, 0, 1}));
    EXPECT_TRUE(near_color(image, 60, 2, Color{0, 0, 1, 1}));
    EXPECT_TRUE(near_color(image, 2, 30, Color{0, 0, 1, 1}));
}

TEST(WindowTest, HeadlessHasNoGlButKeepsItsSize) {
    WindowSettings settings;
    settings.backend = DisplayBackend::HEADLESS;
    settings.size = Vec2i(320, 200);
    std::string error;
    auto window = Window::open(settings, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_FALSE(window->has_gl());
    EXPECT_EQ(window->size(), Vec2i(320, 200));
    window->poll_events();
    EXPECT_FALSE(window->quit_requested());
    EXPECT_TRUE(read_default_framebuffer(Vec2i(4, 4)).is_empty());
}
