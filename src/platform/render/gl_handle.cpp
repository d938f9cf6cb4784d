/*
 * OpenGL names are made and deleted here, each stamped with the generation of the context it came
 * from. Creating or destroying a context moves a process-wide number, and deletion goes through
 * reset(), which the destructor and move assignment share. A stamp that differs from the current
 * generation turns deletion into plain forgetting, so a dead context's name can't delete an object
 * that has the same number in a new one.
 */
#include "platform/render/gl_handle.h"

#include <epoxy/gl.h>

#include <utility>

namespace plat {

namespace {

uint64_t g_generation = 0;
uint64_t g_next_generation = 1;

} // namespace

uint64_t GlHandle::context_generation() {
    return g_generation;
}

void GlHandle::context_created() {
    // Numbers are not reused: create, destroy, create gives 1, 0, 2, so handles stamped 1 stay
    // invalid in the second context.
    g_generation = g_next_generation++;
}

void GlHandle::context_destroyed() {
    g_generation = 0;
}

GlHandle::GlHandle(Kind kind) : _kind(kind) {
    if (g_generation == 0) return;
    GLuint id = 0;
    switch (kind) {
    case Kind::BUFFER:
        glGenBuffers(1, &id);
        break;
    case Kind::VERTEX_ARRAY:
        glGenVertexArrays(1, &id);
        break;
    case Kind::TEXTURE:
        glGenTextures(1, &id);
        break;
    case Kind::FRAMEBUFFER:
        glGenFramebuffers(1, &id);
        break;
    case Kind::RENDERBUFFER:
        glGenRenderbuffers(1, &id);
        break;
    case Kind::PROGRAM:
        id = glCreateProgram();
        break;
    case Kind::SHADER:
        break; // shaders need a stage; they are made by glCreateShader and adopted
    }
    // For SHADER the id is still 0 here, so is_valid() is false despite the current stamp.
    _id = id;
    _generation = g_generation;
}

GlHandle::GlHandle(Kind kind, unsigned id) : _kind(kind), _id(id), _generation(id ? g_generation : 0) {}

GlHandle::~GlHandle() {
    reset();
}

GlHandle::GlHandle(GlHandle&& other) noexcept
    : _kind(other._kind), _id(std::exchange(other._id, 0)), _generation(std::exchange(other._generation, 0)) {
}

GlHandle& GlHandle::operator=(GlHandle&& other) noexcept {
    if (this != &other) {
        // The object held so far goes first; overwriting _id before this would leak it.
        reset();
        _kind = other._kind;
        _id = std::exchange(other._id, 0);
        _generation = std::exchange(other._generation, 0);
    }
    return *this;
}

bool GlHandle::is_valid() const {
    return _id != 0 && _generation == g_generation;
}

void GlHandle::reset() {
    if (is_valid()) {
        GLuint id = _id;
        switch (_kind) {
        case Kind::BUFFER:
            glDeleteBuffers(1, &id);
            break;
        case Kind::VERTEX_ARRAY:
            glDeleteVertexArrays(1, &id);
            break;
        case Kind::TEXTURE:
            glDeleteTextures(1, &id);
            break;
        case Kind::FRAMEBUFFER:
            glDeleteFramebuffers(1, &id);
            break;
        case Kind::RENDERBUFFER:
            glDeleteRenderbuffers(1, &id);
            break;
        case Kind::PROGRAM:
            glDeleteProgram(id);
            break;
        case Kind::SHADER:
            glDeleteShader(id);
            break;
        }
    }
    // Cleared even when no GL call was made, so a second reset() does nothing.
    _id = 0;
    _generation = 0;
}

} // namespace plat
