/*
 * Turns a vertex and a fragment source into a linked program, or into an error text that quotes
 * the source lines named in the driver's log. Building compiles both stages, links them, then
 * walks the active uniforms once to fill the location and texture unit tables that later lookups
 * search by name. The setters write to whichever program is current in the context, so use() has
 * to come before them; a successful build ends with no program current.
 */
#include "platform/render/shader_program.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace plat {

namespace {

// The driver's log names lines as "0:12(5)" (Mesa) or "0(12)" (others); show those source lines.
std::string annotate(const std::string& source, const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<int> wanted;
    for (size_t pos = 0; pos < log.size();) {
        size_t end = log.find('\n', pos);
        if (end == std::string::npos) end = log.size();
        int file = 0, number = 0;
        std::string entry = log.substr(pos, end - pos);
        // For "0:12(5)" the first pattern gives 12. For "0(12)" it stops at the bracket with one
        // number read, so the second pattern runs and gives 12. Log lines that match neither are
        // passed over.
        if (std::sscanf(entry.c_str(), "%d:%d", &file, &number) == 2 ||
            std::sscanf(entry.c_str(), "%d(%d)", &file, &number) == 2) {
            wanted.push_back(number);
        }
        pos = end + 1;
    }
    std::string out;
    for (int number : wanted) {
        for (int n = std::max(1, number - 1); n <= number + 1 && n <= int(lines.size()); ++n) {
            out += "  " + std::to_string(n) + (n == number ? " > " : " | ") + lines[n - 1] + "\n";
        }
    }
    return out;
}

// Returns 0 on failure, which build() tests for through the handle, and writes to `log` only then.
GLuint compile(GLenum stage, const std::string& source, std::string* log) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminator and is 0 when there is no log. At least one
    // character is allocated, and the resize below trims the text to what the driver wrote.
    std::string text_log(std::max(length, 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text_log.data());
    text_log.resize(std::strlen(text_log.c_str()));
    *log = text_log + annotate(source, text_log);
    glDeleteShader(shader);
    return 0;
}

} // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::build(std::string_view name, const std::string& vertex_source,
                                                    const std::string& fragment_source, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "shader \"" + std::string(name) + "\": " + why;
        return nullptr;
    };
    // Everything after this makes GL calls, which need a current context.
    if (GlHandle::context_generation() == 0) return fail("no OpenGL context");
    std::string log;
    GlHandle vertex(GlHandle::Kind::SHADER, compile(GL_VERTEX_SHADER, vertex_source, &log));
    if (!vertex.is_valid()) return fail("vertex stage does not compile:\n" + log);
    GlHandle fragment(GlHandle::Kind::SHADER, compile(GL_FRAGMENT_SHADER, fragment_source, &log));
    if (!fragment.is_valid()) return fail("fragment stage does not compile:\n" + log);

    std::unique_ptr<ShaderProgram> program(new ShaderProgram());
    program->_name = name;
    program->_program = GlHandle(GlHandle::Kind::PROGRAM);
    GLuint id = program->_program.id();
    glAttachShader(id, vertex.id());
    glAttachShader(id, fragment.id());
    glLinkProgram(id);
    // The linked program no longer needs its stages, and a shader object deleted while still
    // attached would live on with it.
    glDetachShader(id, vertex.id());
    glDetachShader(id, fragment.id());
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
        std::string text_log(std::max(length, 1), '\0');
        glGetProgramInfoLog(id, length, nullptr, text_log.data());
        text_log.resize(std::strlen(text_log.c_str()));
        return fail("does not link:\n" + text_log);
    }

    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, GLuint(i), sizeof buffer, &length, &size, &type, buffer);
        std::string uniform(buffer, size_t(length));
        // GL reports an array by its first element: "u_rects[0]" is stored as "u_rects", so
        // callers look it up by the plain name.
        if (uniform.size() > 3 && uniform.ends_with("[0]")) uniform.resize(uniform.size() - 3);
        const int location = glGetUniformLocation(id, buffer);
        program->_locations.emplace_back(uniform, location);
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW) {
            // Units count up over these samplers alone: the first gets 0, the next 1, whatever
            // other uniforms lie between. glUniform1i writes to the current program, hence the
            // glUseProgram before it.
            const int unit = int(program->_units.size());
            glUseProgram(id);
            glUniform1i(location, unit);
            program->_units.emplace_back(uniform, unit);
        }
    }
    glUseProgram(0);
    return program;
}

int ShaderProgram::texture_unit(std::string_view sampler) const {
    for (const auto& [name, unit] : _units) {
        if (name == sampler) return unit;
    }
    return -1;
}

void ShaderProgram::use() const {
    glUseProgram(_program.id());
}

int ShaderProgram::location(std::string_view uniform) const {
    for (const auto& [name, location] : _locations) {
        if (name == uniform) return location;
    }
    return -1;
}

void ShaderProgram::set(int location, float v) const {
    if (location >= 0) glUniform1f(location, v);
}
void ShaderProgram::set(int location, int v) const {
    if (location >= 0) glUniform1i(location, v);
}
void ShaderProgram::set(int location, Vec2 v) const {
    if (location >= 0) glUniform2f(location, v.x, v.y);
}
void ShaderProgram::set(int location, Vec3 v) const {
    if (location >= 0) glUniform3f(location, v.x, v.y, v.z);
}
void ShaderProgram::set(int location, Vec4 v) const {
    if (location >= 0) glUniform4f(location, v.x, v.y, v.z, v.w);
}
void ShaderProgram::set(int location, const glm::mat3& m) const {
    if (location >= 0) glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::set(int location, const glm::mat4& m) const {
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

// Reads count * 4 floats straight from the array, so Vec4 must be four packed floats. Testing the
// count first keeps values[0] from being touched when there are none.
void ShaderProgram::set_array(int location, const Vec4* values, int count) const {
    if (location >= 0 && count > 0) glUniform4fv(location, count, &values[0].x);
}

} // namespace plat
