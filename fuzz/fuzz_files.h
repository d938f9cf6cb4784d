#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/files.h"

// A private folder for the fuzzers that read their input from a file, as the game does; the translation
// catalogue the services load at start is a near-empty one in it, so that each run stays fast.
inline const std::filesystem::path& fuzz_dir() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qv-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        std::filesystem::create_directories(std::filesystem::path(tmpl) / "assets" / "i18n");
        std::ofstream(std::filesystem::path(tmpl) / "assets" / "i18n" / "en.po")
            << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        plat::set_asset_dir((std::filesystem::path(tmpl) / "assets").string());
        plat::set_user_data_dir(tmpl);
        return std::filesystem::path(tmpl);
    }();
    static const bool removed_at_exit = std::atexit([] {
                                            std::error_code ec;
                                            std::filesystem::remove_all(dir, ec);
                                        }) == 0;
    (void)removed_at_exit;
    return dir;
}

// Writes the input as the named file in the fuzz folder and returns its path.
inline std::string fuzz_file(const char* name, const uint8_t* data, size_t size) {
    const std::string path = (fuzz_dir() / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
