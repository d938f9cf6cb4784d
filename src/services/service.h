#pragma once

#include <cassert>

// The one reachable instance of a process-wide service. Creating a service makes it the current one;
// destroying it brings back the one that was current before, so a test can put its own in place for a
// while and leave the game's as it found it. Instances must be destroyed in the reverse order of creation.
template <class T> class Service {
public:
    // The current instance; a programming error when there is none.
    static T& get() {
        assert(_current && "service not created");
        return *static_cast<T*>(_current);
    }
    // The current instance, or null.
    static T* instance() { return static_cast<T*>(_current); }

    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

protected:
    // Kept as the base pointer: the derived object is not built yet here, nor any longer in the destructor.
    Service() : _previous(_current) { _current = this; }
    ~Service() {
        if (_current == this) _current = _previous;
    }

private:
    Service* _previous;
    static inline Service* _current = nullptr;
};
