// Feeds arbitrary profile files to the profile at start. What it takes must survive a save: the saved
// file loads to the same data. A file that does not parse is put aside, never lost.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz_files.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "seed_corpus.h"
#include "services/profile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    plat::set_log_enabled(false);
    const char* seeds[] = {
        R"({"stats": {"matches": 42, "wins": 30, "xp": 960, "custom": 3}, "achievements": ["pass", "hatch"],
            "classes": [1, 3, 2.0], "campaign": {"unlocked": 3, "stars": {"0": 3, "1": 2}}, "skin": 2.7,
            "daily": {"date": "2026-12-31", "ids": ["kills", "runes", "wins"], "progress": {"kills": 4},
                      "done": ["wins"]}})",
        R"({"stats": {"matches": 42}, "achievements": ["pass"],})",
        "[1, 2, 3]",
    };
    std::vector<plat::Bytes> corpus;
    for (const char* s : seeds) corpus.emplace_back(s, s + std::char_traits<char>::length(s));
    write_seed_corpus(*argc, *argv, corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_file(Profile::FILE_NAME, data, size);
    std::filesystem::remove(path + ".damaged");
    auto today = [] { return std::string("2026-12-31"); };
    Profile first(path);
    first.set_date_source(today);
    first.save_profile();
    // Exactly the files that give no profile are put aside.
    const auto parsed = plat::parse_json(std::string_view(reinterpret_cast<const char*>(data), size), 16);
    const bool usable = parsed && parsed->type() == plat::Value::Type::DICT;
    if (std::filesystem::exists(path + ".damaged") == usable) std::abort();
    Profile again(path);
    if (!(again.data == first.data) || again.skin != first.skin) std::abort();
    return 0;
}
