#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/value.h"

// Writes the seeds into the corpus folder named on the command line when that folder is missing or empty,
// so that a first run starts from well-formed inputs instead of from nothing.
inline void write_seed_corpus(int argc, char** argv, const std::vector<plat::Bytes>& seeds) {
    namespace fs = std::filesystem;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        const fs::path dir(argv[i]);
        std::error_code ec;
        if (fs::exists(dir, ec) && (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec))) return;
        fs::create_directories(dir, ec);
        for (size_t n = 0; n < seeds.size(); ++n) {
            std::ofstream out(dir / ("seed_" + std::to_string(n)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[n].data()),
                      static_cast<std::streamsize>(seeds[n].size()));
        }
        return;
    }
}

// Values of every type, nested the way snapshots and lobby calls nest them.
inline std::vector<plat::Value> sample_values() {
    using namespace plat;
    const Dict player{{"name", "Ann"}, {"team", 1}, {"ready", false}};
    return {
        Value(),
        Value(true),
        Value(-7),
        Value(int64_t(1) << 40),
        Value(0.5),
        Value(0.1),
        Value("QUILLVARTON2|Ann|3|0"),
        Value(Vec2(1.5f, -2.0f)),
        Value(Vec3(3.0f, 0.0f, -4.25f)),
        Value(Color{1.0f, 0.5f, 0.0f, 1.0f}),
        Value(Bytes{0, 1, 2, 3, 255}),
        Value(Array{1, "two", Array{3.0, Array{}}, Dict{}}),
        Value(Dict{{2, player}, {"mode", 1}, {Vec2(1, 2), Bytes{9}}}),
        Value(Array{7, Array{1, 0.0, 120.5, 3.25, false, -1},
                    Array{Array{Vec3(1, 0, 2), 0.7, 1 | 128, 2, 0, 100.0, 3, 0.25, 1.0, 0.0, 0.5, 0.0, 1.0,
                                0.0, -1}}}),
    };
}
