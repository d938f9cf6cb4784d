#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>

// Shared kit resources by a text key: the first request for a key builds the entry, later ones share it.
// clear() drops the entries; resources still held elsewhere live on with their holders.
template <class T> class KitCache {
public:
    using Ptr = std::shared_ptr<const T>;

    template <class Build> Ptr get(const std::string& key, Build build) {
        auto it = _entries.find(key);
        if (it != _entries.end()) return it->second;
        Ptr made = build();
        _entries.emplace(key, made);
        return made;
    }
    void clear() { _entries.clear(); }

private:
    std::map<std::string, Ptr> _entries;
};

// A number as part of a cache key, to two decimals.
inline std::string cache_key_real(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
