#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Marks a table text for translation later through plat::tr; it stays the source text itself.
#define N_(text) text

namespace plat {

// A catalogue of translations keyed by their source texts, read from a gettext .po file: msgid and msgstr
// pairs with C escapes and strings continued over several lines. Plural forms, context entries and
// fuzzy entries are passed over, as are entries with an empty msgstr.
class Translation {
public:
    // Replaces the entries with the file's; false (entries unchanged) when it is missing or malformed.
    bool load_po(const std::string& path);
    bool parse_po(std::string_view text);

    // The translation, or null when there is none.
    const std::string* find(std::string_view source) const;
    size_t size() const { return _entries.size(); }
    void clear() {
        _entries.clear();
        _duplicates.clear();
    }
    // Source texts defined more than once in the last file read, in file order (gettext's tools refuse
    // such a file; the last definition is the one kept).
    const std::vector<std::string>& duplicates() const { return _duplicates; }

private:
    std::map<std::string, std::string, std::less<>> _entries;
    std::vector<std::string> _duplicates;
};

// The process-wide catalogue. set_locale loads assets/i18n/<locale>.po; a locale without a catalogue
// shows the source texts.
void set_locale(std::string_view locale);
const std::string& locale();
bool load_po(const std::string& path);
// The text shown for a source text: its translation, or the source itself when there is none. The
// reference stays valid until the catalogue is loaded again (set_locale, load_po).
const std::string& tr(std::string_view source);

// Appends the text of a C string literal's body (between its quotes) with its escapes read; false on a
// bad escape or an unescaped quote.
bool unescape_c(std::string_view body, std::string& out);

} // namespace plat
