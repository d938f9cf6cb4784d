/*
 * Checks the PO parser, the lookup through tr and the shipped English catalogue. The first tests
 * feed PO text to a Translation and look at find, size and duplicates, while the tr test uses the
 * catalogue shared by the free functions. The last part scans the C++ sources: tokenize splits a
 * file into tokens, shown_texts picks the literals passed to the translation calls, and each must
 * have an entry in the catalogue.
 */
#include "platform/core/translation.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/files.h"

using namespace plat;
namespace fs = std::filesystem;

TEST(Translation, ParsesPoFiles) {
    Translation t;
    // The sample mixes line ends, omits some blank lines between entries and has no newline at the
    // end. An empty msgid is the header only if no continuation lines follow; "Zwei " and "Zeilen"
    // build a normal id that way. Octal and hex escapes stand for bytes: \101\x42 is "AB" and
    // \303\244 is the UTF-8 form of "ä".
    ASSERT_TRUE(t.parse_po("# English translations\n"
                           "msgid \"\"\n"
                           "msgstr \"\"\n"
                           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                           "\n"
                           "#: src/ui/hud.cpp:12\n"
                           "msgid \"Spieler %d\"\n"
                           "msgstr \"Player %d\"\n"
                           "\n"
                           "msgid \"\"\n"
                           "\"Zwei \"\n"
                           "\"Zeilen\"\n"
                           "msgstr \"Two \"\r\n"
                           "\"lines\"\n"
                           "msgid \"Esc \\\"q\\\" \\\\ \\t\\n \\101\\x42 \\303\\244\"\n"
                           "msgstr \"ok \\\"q\\\" \\\\ \\t\\n AB \\303\\244\"\n"
                           "\n"
                           "msgid \"Leer\"\n"
                           "msgstr \"\"\n"
                           "\n"
                           "#, fuzzy\n"
                           "msgid \"Unsicher\"\n"
                           "msgstr \"Unsure\"\n"
                           "\n"
                           "msgctxt \"menu\"\n"
                           "msgid \"Datei\"\n"
                           "msgstr \"File\"\n"
                           "\n"
                           "msgid \"Ei\"\n"
                           "msgid_plural \"Eier\"\n"
                           "msgstr[0] \"egg\"\n"
                           "msgstr[1] \"eggs\"\n"
                           "#~ msgid \"Alt\"\n"
                           "#~ msgstr \"Old\"\n"
                           "msgid \"Burg\"\n"
                           "msgstr \"Castle\""));
    EXPECT_EQ(*t.find("Spieler %d"), "Player %d");
    EXPECT_EQ(*t.find("Zwei Zeilen"), "Two lines");
    EXPECT_EQ(*t.find("Esc \"q\" \\ \t\n AB ä"), "ok \"q\" \\ \t\n AB ä");
    EXPECT_EQ(*t.find("Burg"), "Castle");
    // None of these can be looked up: the header, an empty translation, a fuzzy entry, one with a
    // context, one with plurals and an obsolete one.
    for (const char* absent : {"", "Leer", "Unsicher", "Datei", "Ei", "Alt"}) {
        EXPECT_EQ(t.find(absent), nullptr) << absent;
    }
    EXPECT_EQ(t.size(), 4u);
}

TEST(Translation, RejectsMalformedPoAndKeepsTheOldCatalogue) {
    // The \xff case is plain ASCII in the file, so UTF-8 has to be checked after the escapes are
    // decoded.
    const char* cases[] = {
        "msgid \"a\"\n",                             // no msgstr
        "msgstr \"b\"\n",                            // msgstr without msgid
        "msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n",  // two ids
        "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", // two strings
        "msgid \"a\nmsgstr \"b\"\n",                 // unterminated
        "msgid \"a\" x\nmsgstr \"b\"\n",             // text after the string
        "msgid \"a\"b\"\nmsgstr \"b\"\n",            // bare quote inside
        "msgid \"a\\q\"\nmsgstr \"b\"\n",            // unknown escape
        "msgid \"a\"\nmsgstr \"\\xff\"\n",           // not UTF-8
        "\"stray\"\n",                               // continuation without a keyword
        "msgfoo \"a\"\n",                            // unknown keyword
    };
    for (const char* text : cases) {
        Translation t;
        // Each case starts from a filled catalogue, to show that a failed parse leaves the old
        // entries in place rather than half replaced.
        ASSERT_TRUE(t.parse_po("msgid \"keep\"\nmsgstr \"kept\"\n"));
        EXPECT_FALSE(t.parse_po(text)) << text;
        ASSERT_NE(t.find("keep"), nullptr) << text;
        EXPECT_EQ(*t.find("keep"), "kept");
    }
    Translation t;
    EXPECT_FALSE(t.load_po("/nonexistent/en.po"));
}

TEST(Translation, TrFallsBackToTheSource) {
    std::string dir = (fs::temp_directory_path() / "qv-po-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::string path = dir + "/test.po";
    ASSERT_TRUE(
        write_file_atomic(path, "msgid \"Angriff\"\nmsgstr \"Attack\"\nmsgid \"Leer\"\nmsgstr \"\"\n"));
    ASSERT_TRUE(load_po(path));
    EXPECT_EQ(tr("Angriff"), "Attack");
    // An entry with an empty msgstr counts as untranslated and gives the source text, just like an
    // unknown one.
    EXPECT_EQ(tr("Leer"), "Leer");
    EXPECT_EQ(tr("Unbekannt"), "Unbekannt");
    // The same reference every time, and it stays valid.
    const std::string& a = tr("Unbekannt");
    // Adding many other unknown texts would expose a store that moves its strings as it grows,
    // which would leave the reference dangling.
    for (int i = 0; i < 100; ++i) tr("other " + std::to_string(i));
    EXPECT_EQ(&a, &tr("Unbekannt"));
    EXPECT_EQ(a, "Unbekannt");
    // N_ hands back its argument untranslated; shown_texts also looks for it, so texts marked this
    // way need an entry too.
    EXPECT_STREQ(N_("Tabelle"), "Tabelle");
    fs::remove_all(dir);

    // A name that could lead out of the catalogue directory is refused. The locale becomes empty
    // and the entries loaded above are dropped, so tr returns the source again.
    set_locale("../../etc");
    EXPECT_EQ(locale(), "");
    EXPECT_EQ(tr("Angriff"), "Angriff");
    set_locale("en");
    EXPECT_EQ(locale(), "en");
}

TEST(Translation, NotesSourceTextsDefinedTwice) {
    Translation t;
    ASSERT_TRUE(t.parse_po("msgid \"Ei\"\nmsgstr \"Egg\"\n\n"
                           "msgctxt \"menu\"\nmsgid \"Ei\"\nmsgstr \"Egg\"\n\n" // another context
                           "#, fuzzy\nmsgid \"Tor\"\nmsgstr \"Gate\"\n\n"
                           "msgid \"Tor\"\nmsgstr \"\"\n\n" // unused entries count too
                           "msgid \"Ei\"\nmsgstr \"Egg!\"\n"));
    // Ordered by where the second definition appears: "Tor" repeats before "Ei" does. The "Ei"
    // with a context is a separate entry and does not count.
    EXPECT_EQ(t.duplicates(), (std::vector<std::string>{"Tor", "Ei"}));
    // The last definition wins.
    EXPECT_EQ(*t.find("Ei"), "Egg!");
    // A successful parse replaces the list of duplicates along with the entries.
    ASSERT_TRUE(t.parse_po("msgid \"Ei\"\nmsgstr \"Egg\"\n"));
    EXPECT_TRUE(t.duplicates().empty());
}

TEST(Translation, TheShippedCatalogueLoadsWithEachTextOnce) {
    Translation t;
    EXPECT_TRUE(t.load_po(std::string(QV_SOURCE_DIR) + "/assets/i18n/en.po"));
    EXPECT_TRUE(t.duplicates().empty()) << "defined twice: " << ::testing::PrintToString(t.duplicates());
}

namespace {

struct Token {
    enum Kind { IDENT, STRING, PUNCT } kind;
    std::string text;
};

// Identifiers, string literals (contents still escaped) and punctuation of a C++ source; comments,
// character literals and raw strings are skipped.
std::vector<Token> tokenize(std::string_view src) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        // substr shortens at the end of the text, so looking two characters ahead is valid on the
        // last one.
        if (src.substr(i, 2) == "//") {
            // Stops on the newline itself, which the last branch then skips as space.
            i = src.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (src.substr(i, 2) == "/*") {
            i = src.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            i += 2;
        } else if (src.substr(i, 2) == "R\"") {
            // Must come before the identifier branch, which would take the R as a name and leave
            // the quote to open a normal string. The delimiter lies between the quote and the
            // parenthesis: R"x( gives the closing mark )x".
            size_t open = src.find('(', i);
            if (open == std::string_view::npos) break;
            std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            i = src.find(close, open);
            if (i == std::string_view::npos) break;
            i += close.size();
        } else if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < src.size() && src[j] != c) j += src[j] == '\\' ? 2 : 1;
            // Character literals are walked in the same way but give no token, so a quote inside
            // one cannot open a string.
            if (c == '"') out.push_back({Token::STRING, std::string(src.substr(i + 1, j - i - 1))});
            i = j + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            // Takes the longest run, so "format_t" stays one token and is not mistaken for "t".
            // Numbers become IDENT as well.
            size_t j = i;
            while (j < src.size() && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_')) ++j;
            out.push_back({Token::IDENT, std::string(src.substr(i, j - i))});
            i = j;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c)))
                out.push_back({Token::PUNCT, std::string(1, c)});
            ++i;
        }
    }
    return out;
}

// Source texts passed as literals to tr(...), t(...) and N_(...), with adjacent literals joined.
std::vector<std::string> shown_texts(std::string_view src) {
    std::vector<std::string> out;
    std::vector<Token> toks = tokenize(src);
    // A call needs at least a name, a parenthesis and a literal, hence the bound of i + 2.
    for (size_t i = 0; i + 2 < toks.size(); ++i) {
        const Token& name = toks[i];
        if (name.kind != Token::IDENT || (name.text != "tr" && name.text != "t" && name.text != "N_"))
            continue;
        if (toks[i + 1].text != "(" || toks[i + 2].kind != Token::STRING) continue;
        std::string text;
        size_t j = i + 2;
        // unescape_c appends to text, which is how "Zwei " and "Teile\n" end up as one string.
        for (; j < toks.size() && toks[j].kind == Token::STRING; ++j)
            EXPECT_TRUE(unescape_c(toks[j].text, text)) << toks[j].text;
        // Only a call whose whole argument is literal counts; in tr("a" + b) the token after the
        // string is a plus sign, so it is left out.
        if (j < toks.size() && toks[j].text == ")") out.push_back(text);
    }
    return out;
}

} // namespace

TEST(Translation, TheScannerFindsShownTexts) {
    // The sample pairs real calls with look-alikes: comments, longer names ending in t, a variable
    // argument, a quote as a character literal and a raw string.
    auto found = shown_texts("x = plat::tr(\"Angriff\"); // tr(\"im Kommentar\")\n"
                             "/* t(\"auch nicht\") */ Defs::t(\"Zwei \" \"Teile\\n\");\n"
                             "{N_(\"Tabelle\"), N_(\"Ei \\\"gold\\\"\")}; tr(name); tr(\"a\" + b);\n"
                             "at(\"kein\"); format_t(\"kein\"); c = '\"'; r = R\"(tr(\"roh\"))\";\n");
    EXPECT_EQ(found, (std::vector<std::string>{"Angriff", "Zwei Teile\n", "Tabelle", "Ei \"gold\""}));
}

TEST(Translation, EveryShownTextHasAnEntry) {
    Translation catalogue;
    ASSERT_TRUE(catalogue.load_po(std::string(QV_SOURCE_DIR) + "/assets/i18n/en.po"));
    // Collected in a set, so a text used several times in files of one name is listed once, in
    // sorted order, and a single run reports all gaps.
    std::set<std::string> missing;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(QV_SOURCE_DIR) / "src")) {
        std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::optional<std::string> src = read_file(e.path().string());
        ASSERT_TRUE(src) << e.path();
        for (const std::string& text : shown_texts(*src)) {
            // find also gives null for fuzzy or empty entries, so an unfinished translation counts
            // as missing.
            if (!catalogue.find(text)) missing.insert(text + "   (" + e.path().filename().string() + ")");
        }
    }
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "texts without an English entry in assets/i18n/en.po:" << list;
}
