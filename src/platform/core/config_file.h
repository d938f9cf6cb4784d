#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/value.h"

namespace plat {

// An INI-style file of sections and keys whose values are text literals (see text_codec.h):
//   [options]
//   music_volume=0.6
//   last_skirmish={"mode": 0, "map_id": "ring"}
// Blank lines and lines starting with ';' or '#' are skipped. Sections and keys keep their order.
class ConfigFile {
public:
    // Replaces the contents with the file's. False, with the contents unchanged, when the file is
    // missing, unreadable, too large or malformed in any line. With `skipped_lines`, a malformed line
    // (and every key under a malformed section header) is passed over instead and its number (from 1)
    // noted, so one damaged line does not cost the rest of the file.
    bool load(const std::string& path, std::vector<int>* skipped_lines = nullptr);
    bool parse(std::string_view text, std::vector<int>* skipped_lines = nullptr);
    // Writes the whole file atomically.
    bool save(const std::string& path) const;
    std::string to_string() const;

    // False (nothing stored) for a section or key that the file form cannot hold: empty, with line
    // breaks or brackets, a key with '=' or blanks at its ends.
    bool set_value(std::string_view section, std::string_view key, Value value);
    Value get_value(std::string_view section, std::string_view key, const Value& def = {}) const;
    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> section_keys(std::string_view section) const;
    void clear() { _sections.clear(); }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, Value>> keys;
    };

    const Section* find_section(std::string_view name) const;
    Section* find_section(std::string_view name);

    std::vector<Section> _sections;
};

} // namespace plat
