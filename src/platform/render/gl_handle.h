#pragma once

#include <cstdint>

namespace plat {

// One OpenGL object name (buffer, vertex array, texture, framebuffer, renderbuffer, program or shader),
// deleted with its owner. GL objects die with their context: a handle from a context that has since been
// destroyed is no longer valid and is dropped without a GL call, so resources may safely outlive the
// window (a cached mesh freed at exit, a headless run).
class GlHandle {
public:
    enum class Kind { BUFFER, VERTEX_ARRAY, TEXTURE, FRAMEBUFFER, RENDERBUFFER, PROGRAM, SHADER };

    GlHandle() = default;
    // Creates a new object of the kind in the current context; an invalid handle when there is none.
    explicit GlHandle(Kind kind);
    // Takes ownership of a name made elsewhere (a program or a shader).
    GlHandle(Kind kind, unsigned id);
    ~GlHandle();
    GlHandle(GlHandle&& other) noexcept;
    GlHandle& operator=(GlHandle&& other) noexcept;
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    unsigned id() const { return _id; }
    // Non-zero and made in the context that is alive now.
    bool is_valid() const;
    void reset();

    // The context generation: a new number each time a context is made current for the first time, 0
    // while there is none. The window calls these.
    static uint64_t context_generation();
    static void context_created();
    static void context_destroyed();

private:
    Kind _kind = Kind::BUFFER;
    unsigned _id = 0;
    uint64_t _generation = 0;
};

} // namespace plat
