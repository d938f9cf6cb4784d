// Counts heap allocations in this test program to check that sliding allocates nothing once warm.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Counts for the whole program, the test framework included, so only a difference between two
// readings means anything.
std::atomic<long> g_allocations{0};
} // namespace

// Replaces the global operator new. A request for 0 bytes asks malloc for 1, since malloc(0) may
// return null, which would wrongly throw here.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using plat::Vec3;

TEST(PhysicsAllocation, SlidesAllocateNothingOnceWarm) {
    plat::PhysicsWorld w;
    for (int row = 0; row < 36; ++row) {
        plat::BodyId b = w.add_static_body(Vec3(0.0f), 0.0f, 1);
        for (int x = 0; x < 67; x += 5)
            w.add_box(b, Vec3(x * 2.0f + 2.0f, 4, row * 2.0f + 1), Vec3(4, 12, 2));
    }
    const plat::CylinderShape fighter{0.42f, 1.4f, 0.7f};
    std::vector<Vec3> pos(21), vel(21);
    for (int i = 0; i < 21; ++i) {
        pos[i] = Vec3(5.0f + i * 6.0f, 0, 3.0f + (i % 7) * 9.0f);
        vel[i] = Vec3(std::sin(i * 1.7f), 0, std::cos(i * 1.7f)) * 30.0f;
    }
    auto tick = [&] {
        // Velocities stay fixed at 30 m/s, half a metre a tick, so movers keep pressing into boxes
        // as their positions carry over.
        for (int i = 0; i < 21; ++i)
            pos[i] = w.move_and_slide(pos[i], fighter, 1u, vel[i], 1.0f / 60.0f).position;
    };
    for (int t = 0; t < 60; ++t) tick(); // buffers grow to what the level needs
    long before = g_allocations.load();
    for (int t = 0; t < 60; ++t) tick();
    EXPECT_EQ(g_allocations.load() - before, 0);
}
