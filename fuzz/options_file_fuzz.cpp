// Feeds arbitrary options files to the settings at start. Whatever is taken must be written and read back
// unchanged: one start on the written file gives the same 15 options.
#include <cstdint>
#include <cstdlib>

#include "fuzz_files.h"
#include "platform/core/log.h"
#include "seed_corpus.h"
#include "services/settings.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    plat::set_log_enabled(false);
    const char* seeds[] = {
        "[options]\nlanguage=\"en\"\nmusic_volume=0.6\nsfx_volume=0.8\nfullscreen=false\nscreen_shake=1.0\n"
        "damage_numbers=true\ngore=true\nshadows=true\ntouch_mode=0\ncamera_zoom=1.0\n"
        "last_skirmish={\"mode\": 1, \"map_id\": \"ring\", \"team_size\": 3}\nplayer_name=\"Ann\"\n"
        "vibration=true\ntutorial=false\nquality=1\n",
        "; by hand\n[options]\ngore=maybe\nquality=-1\ntouch_mode=5\nplayer_name=\"  \"\n[other]\nk=1\n",
    };
    std::vector<plat::Bytes> corpus;
    for (const char* s : seeds) corpus.emplace_back(s, s + std::char_traits<char>::length(s));
    write_seed_corpus(*argc, *argv, corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_file(Settings::FILE_NAME, data, size);
    Settings first(Settings::Host{}, path);
    first.save_settings();
    Settings again(Settings::Host{}, path);
    for (const char* key : Settings::KEYS)
        if (!(first.get_option(key) == again.get_option(key))) std::abort();
    return 0;
}
