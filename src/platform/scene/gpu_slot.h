#pragma once

#include <memory>

namespace plat {

// The renderer's own object for a resource (buffers, textures, a compiled program). The data model never
// looks inside; it only frees it with the resource.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

// Where a resource keeps its renderer-side object. The renderer fills it lazily on first draw (through a
// const reference, since shared resources are const); it is freed with the resource, when the last
// reference goes. The destructor of the renderer's object may run with no current GL context (a mesh freed
// after the window closed, a headless run), so it must defer or skip its GL calls. Copying a resource
// never copies its slot: the copy uploads its own data.
class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) {
        _resource.reset();
        return *this;
    }

    GpuResource* get() const { return _resource.get(); }
    template <class T> T* get_as() const { return static_cast<T*>(_resource.get()); }
    void set(std::unique_ptr<GpuResource> resource) const { _resource = std::move(resource); }
    void reset() const { _resource.reset(); }

private:
    mutable std::unique_ptr<GpuResource> _resource;
};

} // namespace plat
