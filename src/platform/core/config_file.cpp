/*
 * Keeps named sections of key and value pairs and converts them from and to INI-like text. parse()
 * fills a temporary object line by line through set_value(), so text and direct calls obey the
 * same naming rules, and swaps the result in at the end. to_string() writes the sections and keys
 * in the order they were first set. Lookups are linear searches through find_section().
 */
#include "platform/core/config_file.h"

#include "platform/core/files.h"
#include "platform/core/text_codec.h"

namespace plat {

namespace {

constexpr size_t MAX_FILE_BYTES = 1 << 20;

// Returns a view into s, not a copy. Stripping '\r' here is what makes files with Windows line
// ends parse.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Accepts names that parse() would read back unchanged from to_string(). A key may not contain
// '=', which would end it early, nor start with a comment sign. A section name may do both, since
// it stands inside brackets.
bool valid_name(std::string_view name, bool is_key) {
    if (name.empty() || trim(name) != name) return false;
    for (char c : name) {
        // Unsigned, so that the bytes of UTF-8 letters, 0x80 and up, are not taken for control
        // characters.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '[' || c == ']' || (is_key && c == '=')) return false;
    }
    return is_key ? (name[0] != ';' && name[0] != '#') : true;
}

} // namespace

bool ConfigFile::load(const std::string& path, std::vector<int>* skipped_lines) {
    std::optional<std::string> text = read_file(path, MAX_FILE_BYTES);
    return text && parse(*text, skipped_lines);
}

// Without skipped_lines the first bad line fails the parse; with it, bad lines are noted by
// number, counted from 1, and passed over. On failure this object keeps its old contents. New
// numbers are appended to whatever the vector already holds.
bool ConfigFile::parse(std::string_view text, std::vector<int>* skipped_lines) {
    if (text.size() > MAX_FILE_BYTES) return false;
    // A UTF-8 byte order mark would otherwise hide the '[' of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    ConfigFile parsed;
    std::string section;
    bool in_section = false;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        bool good = false;
        if (line[0] == '[') {
            // A missing ']' gives an empty name, which valid_name() refuses, as it does for "[]".
            std::string_view name = line.back() == ']' ? trim(line.substr(1, line.size() - 2)) : "";
            good = valid_name(name, false);
            section = good ? name : "";
            // A bad header closes the section before it, so the keys that follow are reported as
            // bad instead of landing in the wrong section.
            in_section = good;
        } else if (size_t eq = line.find('='); in_section && eq != std::string_view::npos) {
            // The split is at the first '=', so the value may contain more of them: in a="x=y" the
            // key is a.
            std::string_view key = trim(line.substr(0, eq));
            std::optional<Value> value = parse_text(trim(line.substr(eq + 1)));
            // Sections come into being here, with their first good key, so a header without keys
            // leaves no trace. Repeated headers merge, and a repeated key takes the last value.
            good = value && parsed.set_value(section, key, std::move(*value));
        }
        if (good) continue;
        if (!skipped_lines) return false;
        skipped_lines->push_back(line_number);
    }
    _sections = std::move(parsed._sections);
    return true;
}

bool ConfigFile::save(const std::string& path) const {
    return write_file_atomic(path, to_string());
}

std::string ConfigFile::to_string() const {
    std::string out;
    for (const Section& s : _sections) {
        if (!out.empty()) out += '\n';
        out += '[' + s.name + "]\n";
        for (const auto& [key, value] : s.keys) out += key + '=' + to_text(value) + '\n';
    }
    return out;
}

// Returns false and changes nothing when either name is invalid. Overwriting a key keeps its place
// in the order.
bool ConfigFile::set_value(std::string_view section, std::string_view key, Value value) {
    if (!valid_name(section, false) || !valid_name(key, true)) return false;
    Section* s = find_section(section);
    if (!s) {
        _sections.push_back({std::string(section), {}});
        // The pointer is taken after push_back(), which may move the sections in memory.
        s = &_sections.back();
    }
    for (auto& [k, v] : s->keys) {
        if (k == key) {
            v = std::move(value);
            return true;
        }
    }
    s->keys.emplace_back(std::string(key), std::move(value));
    return true;
}

// Returns a copy, so the result stays valid when the file changes later.
Value ConfigFile::get_value(std::string_view section, std::string_view key, const Value& def) const {
    if (const Section* s = find_section(section)) {
        for (const auto& [k, v] : s->keys)
            if (k == key) return v;
    }
    return def;
}

bool ConfigFile::has_section(std::string_view section) const {
    return find_section(section) != nullptr;
}

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    if (const Section* s = find_section(section)) {
        for (const auto& entry : s->keys)
            if (entry.first == key) return true;
    }
    return false;
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const Section& s : _sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::section_keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = find_section(section)) {
        for (const auto& entry : s->keys) out.push_back(entry.first);
    }
    return out;
}

const ConfigFile::Section* ConfigFile::find_section(std::string_view name) const {
    for (const Section& s : _sections)
        if (s.name == name) return &s;
    return nullptr;
}

// The pointer is good until _sections next grows or is replaced.
ConfigFile::Section* ConfigFile::find_section(std::string_view name) {
    for (Section& s : _sections)
        if (s.name == name) return &s;
    return nullptr;
}

} // namespace plat
