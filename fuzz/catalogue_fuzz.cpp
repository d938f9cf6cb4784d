// Feeds arbitrary translation catalogues to the .po reader. A refused file leaves the catalogue read
// before it as it was.
#include <cstdint>
#include <cstdlib>

#include "platform/core/translation.h"
#include "seed_corpus.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The literals have no commas between them, so they join into one seed: header, comments,
    // split strings, context, plural forms, and a fuzzy entry with escapes.
    const char* seeds[] = {
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "#: src/ui/hud.cpp:12\n#, c-format\nmsgid \"Spieler %d\"\nmsgstr \"Player %d\"\n\n"
        "msgid \"\"\n\"Zwei \"\n\"Zeilen\\n\"\nmsgstr \"Two \"\n\"lines\\n\"\n\n"
        "msgctxt \"menu\"\nmsgid \"Ei\"\nmsgstr \"Egg\"\n\n"
        "msgid \"Tor\"\nmsgid_plural \"Tore\"\nmsgstr[0] \"Gate\"\nmsgstr[1] \"Gates\"\n\n"
        "#, fuzzy\nmsgid \"Esc \\\"q\\\" \\\\ \\t \\101\\x42 \\303\\244\"\nmsgstr \"x\"\n",
    };
    std::vector<plat::Bytes> corpus;
    for (const char* s : seeds) corpus.emplace_back(s, s + std::char_traits<char>::length(s));
    write_seed_corpus(*argc, *argv, corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Parsed once, on the first input, and only copied afterwards.
    static plat::Translation before = [] {
        plat::Translation t;
        t.parse_po("msgid \"Ei\"\nmsgstr \"Egg\"\n");
        return t;
    }();
    // A fresh copy for each input, so entries from an accepted file do not carry over to the next.
    plat::Translation t = before;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Only a refusal is checked: the copy must still hold exactly one entry, Ei giving Egg. The
    // find test comes before the dereference, so a lost entry aborts here.
    if (!t.parse_po(text) && (t.size() != 1 || !t.find("Ei") || *t.find("Ei") != "Egg")) std::abort();
    return 0;
}
