#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The whole file's bytes, or none when it is missing, not a regular file, unreadable or larger than
// max_bytes. Never blocks on a named pipe or device. The loaders of options, profile, catalogue,
// models, pictures and sounds all read through it, each with its own cap.
std::optional<std::string> read_file(const std::string& path, size_t max_bytes = 64 << 20);

// Writes a temporary file in the same folder, flushes it to disk and renames it over the target, so the
// target holds either its old or its new content, never a part. False (old file untouched) on failure.
// A replaced file keeps its permission bits; a new one gets rw-r--r--.
bool write_file_atomic(const std::string& path, std::string_view data);

// True when anything is at `path` (a file of any kind, a dangling link) or it cannot be told.
bool path_exists(const std::string& path);

// Renames a file to `path` + `suffix` next to it, or to `path` + `suffix` + ".2", ".3", ... when that
// name is taken: an earlier file put aside is never replaced. The new path, or none on failure.
std::optional<std::string> move_aside(const std::string& path, std::string_view suffix);

// The folder for the player's files: $XDG_DATA_HOME/quillvarton, else ~/.local/share/quillvarton.
// Created when missing. Tests point it elsewhere with set_user_data_dir.
const std::string& user_data_dir();
void set_user_data_dir(std::string dir);
std::string default_user_data_dir();
// A file in the user data folder.
std::string user_path(std::string_view file_name);

// A file under the game's assets folder, found from the executable's place: beside its folder in the build
// (<build>/bin/quillvarton reads <build>/assets), in its share folder when installed
// (<prefix>/bin/quillvarton reads <prefix>/share/quillvarton/assets). Empty for an absolute path or one
// that climbs out with "..".
std::string asset_path(std::string_view relative);
const std::string& asset_dir();
void set_asset_dir(std::string dir);

} // namespace plat
