/*
 * Parses gettext catalogues and serves texts from one process-wide state. load_po reads a file of
 * limited size and passes it to parse_po, which collects entries in locals and moves them into the
 * object only after the whole text is accepted. set_locale empties the catalogue before loading
 * the next, so a failed load shows source texts. tr asks the catalogue first and falls back to a
 * stored copy of the source.
 */
#include "platform/core/translation.h"

#include <optional>
#include <set>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/value.h"

namespace plat {

namespace {

// 8 MiB, applied to files as they are read and again to text given directly to parse_po.
constexpr size_t MAX_PO_BYTES = 8 << 20;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Appends without clearing out, which lets parse_po join continuation lines in one string. On
// failure out keeps what was read before the bad character.
bool unescape_c(std::string_view s, std::string& out) {
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return false; // an unescaped quote inside
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is an error.
        if (++i >= s.size()) return false;
        char e = s[i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '"':
        case '\\':
        case '\'':
        case '?':
            out += e;
            break;
        case 'x': {
            int v = 0, digits = 0;
            // Takes two digits at most, so \x414 is "A" followed by a plain "4".
            while (digits < 2 && i + 1 < s.size() && hex_value(s[i + 1]) >= 0)
                v = v * 16 + hex_value(s[++i]), ++digits;
            if (!digits) return false;
            out += char(v);
            break;
        }
        default:
            if (e < '0' || e > '7') return false;
            int v = e - '0';
            // Up to three octal digits in all: \101 is 65, "A", while \400 is 256, does not fit a
            // byte and is refused below.
            for (int k = 0; k < 2 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++k)
                v = v * 8 + (s[++i] - '0');
            if (v > 255) return false;
            out += char(v);
        }
    }
    return true;
}

namespace {

// Appends the contents of one quoted C string (the whole trimmed line) to out.
bool read_quoted(std::string_view s, std::string& out) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    return unescape_c(s.substr(1, s.size() - 2), out);
}

// Removing "\r" as well lets files with CRLF line ends parse like the others.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The entry being read. skip marks one that is parsed but not stored: fuzzy, in a context or with
// plurals.
struct Entry {
    std::string id, str;
    bool has_ctxt = false, has_id = false, has_str = false, skip = false;
};

struct State {
    std::string locale;
    Translation catalogue;
    std::set<std::string, std::less<>> untranslated;
};

// Built on first use, so tr also works when called during the static initialisation of another
// source file.
State& state() {
    static State s;
    return s;
}

// Accepts 1 to 16 letters, digits, "_" or "-". With no slash or dot allowed, the name stays a
// single part of the path that set_locale builds.
bool valid_locale(std::string_view locale) {
    if (locale.empty() || locale.size() > 16) return false;
    for (char c : locale) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

} // namespace

bool Translation::load_po(const std::string& path) {
    std::optional<std::string> text = read_file(path, MAX_PO_BYTES);
    return text && parse_po(*text);
}

bool Translation::parse_po(std::string_view text) {
    if (text.size() > MAX_PO_BYTES) return false;
    std::map<std::string, std::string, std::less<>> entries;
    std::set<std::string, std::less<>> ids; // every msgid outside a context, kept or not
    std::vector<std::string> duplicates;
    Entry entry;
    std::string dropped;           // context and plural strings are read and not kept
    std::string* target = nullptr; // the string that continuation lines extend

    // Closes the current entry and resets for the next. A later non-empty definition overwrites an
    // earlier one; an id met three times is listed twice in duplicates. The empty id, which holds
    // the file's header, is not stored. Clearing target stops a stray continuation line from
    // writing into the next entry.
    auto finish = [&]() {
        if (entry.has_id && !entry.has_ctxt && !ids.insert(entry.id).second) duplicates.push_back(entry.id);
        if (entry.has_id && entry.has_str && !entry.skip && !entry.id.empty() && !entry.str.empty())
            entries[entry.id] = entry.str;
        entry = Entry();
        target = nullptr;
    };

    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.empty()) {
            // A blank line ends a continued string but not the entry, which stays open until a
            // comment, a keyword or the end of the text closes it.
            target = nullptr;
            continue;
        }
        if (line[0] == '#') {
            // A comment after a complete entry begins the next one; obsolete entries (#~) are comments.
            if (entry.has_str) finish();
            // The flag belongs to the entry that follows, so the finished one must be closed first
            // or the reset would lose the mark.
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) entry.skip = true;
            target = nullptr;
            continue;
        }
        if (line[0] == '"') {
            if (!target || !read_quoted(line, *target)) return false;
            continue;
        }
        size_t sp = line.find_first_of(" \t");
        if (sp == std::string_view::npos) return false;
        std::string_view keyword = line.substr(0, sp);
        if (keyword == "msgctxt" || keyword == "msgid") {
            if (entry.has_str) finish();
            // Refuses a second msgid before a msgstr, and a context placed after its msgid.
            if (entry.has_id || (keyword == "msgctxt" && entry.has_ctxt)) return false;
            if (keyword == "msgctxt") {
                entry.has_ctxt = entry.skip = true; // translations in a context are not used
                target = &dropped;
            } else {
                entry.has_id = true;
                target = &entry.id;
            }
        } else if (keyword == "msgid_plural") {
            if (!entry.has_id || entry.has_str) return false;
            entry.skip = true;
            target = &dropped;
        } else if (keyword == "msgstr") {
            if (!entry.has_id || entry.has_str) return false;
            entry.has_str = true;
            target = &entry.str;
        } else if (keyword.starts_with("msgstr[")) {
            // Repeats are allowed, one line per plural form; the index is not read.
            if (!entry.has_id) return false;
            entry.has_str = true;
            target = &dropped;
        } else {
            return false;
        }
        if (!read_quoted(trim(line.substr(sp)), *target)) return false;
    }
    // The text may not stop between a msgid and its msgstr. The last entry has no following line
    // to close it, so finish is called here.
    if (entry.has_id && !entry.has_str) return false;
    finish();
    // Checked after unescaping, because \x and octal escapes can produce bytes that are not UTF-8.
    for (const auto& [id, str] : entries) {
        if (!is_valid_utf8(id) || !is_valid_utf8(str)) return false;
    }
    _entries = std::move(entries);
    _duplicates = std::move(duplicates);
    return true;
}

// The pointer refers into the map and holds until the entries are replaced or cleared.
const std::string* Translation::find(std::string_view source) const {
    auto it = _entries.find(source);
    return it == _entries.end() ? nullptr : &it->second;
}

void set_locale(std::string_view locale) {
    State& s = state();
    s.catalogue.clear();
    if (!valid_locale(locale)) {
        log_warning("locale refused: " + std::string(locale));
        s.locale.clear();
        return;
    }
    // Kept even if the load below fails, so locale() still reports the requested name; a refused
    // name leaves it empty.
    s.locale = locale;
    std::string path = asset_path("i18n/" + s.locale + ".po");
    if (!s.catalogue.load_po(path)) log_warning("no translations read from " + path);
}

const std::string& locale() {
    return state().locale;
}

// Replaces the shared catalogue but leaves the locale name as it was.
bool load_po(const std::string& path) {
    return state().catalogue.load_po(path);
}

const std::string& tr(std::string_view source) {
    State& s = state();
    if (const std::string* t = s.catalogue.find(source)) return *t;
    auto it = s.untranslated.find(source);
    // Stores a copy so the returned reference does not depend on the caller's text. Set elements
    // do not move on later insertions, so earlier references stay good.
    if (it == s.untranslated.end()) it = s.untranslated.emplace(source).first;
    return *it;
}

} // namespace plat
