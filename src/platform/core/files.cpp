/*
 * Reads and replaces whole files through POSIX calls and works out where the player's files and
 * the game's assets live. Each of the two folders sits in an optional that stays empty until its
 * setter fills it or its first getter call stores a default, and the path helpers join names onto
 * whatever is there. A setter therefore has to run before any path is built, or the earlier paths
 * point at the default place. File operations report failure by an empty optional or false.
 */
#include "platform/core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/log.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

std::optional<std::string>& user_dir_setting() {
    static std::optional<std::string> dir;
    return dir;
}

std::optional<std::string>& asset_dir_setting() {
    static std::optional<std::string> dir;
    return dir;
}

// One write may take fewer bytes than asked, so the loop carries on from what was done and retries
// after a signal. Empty data succeeds without a write.
bool write_all(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The build keeps the assets beside the programs' folder (<build>/bin/quillvarton reads <build>/assets); an
// installed game keeps them in its own share folder (<prefix>/bin/quillvarton reads
// <prefix>/share/quillvarton/assets). Both are found from the program's own place, never the working folder.
std::string find_asset_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    fs::path prefix = exe.parent_path().parent_path();
    fs::path beside = prefix / "assets";
    // The share folder follows the program's own file name, so a program called tool looks in
    // share/tool/assets.
    fs::path installed = prefix / "share" / exe.filename() / "assets";
    // The build layout wins when both folders exist and is also the answer when neither does, so
    // the result need not exist.
    if (!fs::is_directory(beside, ec) && fs::is_directory(installed, ec)) return installed.string();
    return beside.string();
}

} // namespace

std::optional<std::string> read_file(const std::string& path, size_t max_bytes) {
    // Opened without blocking: opening a named pipe would otherwise wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Checks the open descriptor rather than the path, so a file swapped in meanwhile cannot slip
    // past. Once the file is known to be regular, the non-blocking flag has done its job and
    // F_SETFL clears it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > max_bytes ||
        ::fcntl(fd, F_SETFL, O_RDONLY) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        // The cap is tested again on bytes really read, because a file can grow after fstat.
        // Exactly max_bytes is still accepted.
        if (n < 0 || out.size() + size_t(std::max<ssize_t>(n, 0)) > max_bytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return out;
}

bool write_file_atomic(const std::string& path, std::string_view data) {
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // For "saves/a.cfg" the template is "saves/.a.cfg.tmp-XXXXXX". mkstemp overwrites the X's in
    // place, so tmp then names the real file. Sharing the folder matters because rename cannot
    // cross file systems.
    std::string tmp = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    // A file that is replaced keeps its permissions (a private file stays private).
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777 : 0644;
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    // mkstemp creates the file for its owner alone, hence the fchmod. The fsync must come before
    // the rename, or a crash could leave the new name on incomplete data.
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data) && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool path_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::optional<std::string> move_aside(const std::string& path, std::string_view suffix) {
    constexpr int MAX_TRIES = 100;
    for (int n = 1; n <= MAX_TRIES; ++n) {
        std::string target = path + std::string(suffix) + (n == 1 ? "" : "." + std::to_string(n));
        int r = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (r != 0 && errno == EINVAL) {
            // A file system without no-replace renames: a hard link cannot replace either.
            r = ::link(path.c_str(), target.c_str());
            if (r == 0) ::unlink(path.c_str());
        }
        if (r == 0) return target;
        // Only a taken name is worth another number; any other error ends the search.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::string default_user_data_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "quillvarton").string();
    const char* home = std::getenv("HOME");
    std::string home_dir = home && home[0] == '/' ? home : "";
    if (home_dir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home_dir = pw->pw_dir;
    }
    if (home_dir.empty()) return "quillvarton";
    return (fs::path(home_dir) / ".local" / "share" / "quillvarton").string();
}

const std::string& user_data_dir() {
    std::optional<std::string>& dir = user_dir_setting();
    if (!dir) dir = default_user_data_dir();
    std::error_code ec;
    // Runs on each call, so a folder deleted during play comes back. An error is dropped here and
    // shows when a file inside is used.
    fs::create_directories(*dir, ec);
    return *dir;
}

void set_user_data_dir(std::string dir) {
    user_dir_setting() = std::move(dir);
}

std::string user_path(std::string_view file_name) {
    return (fs::path(user_data_dir()) / file_name).string();
}

const std::string& asset_dir() {
    std::optional<std::string>& dir = asset_dir_setting();
    if (!dir) dir = find_asset_dir();
    return *dir;
}

void set_asset_dir(std::string dir) {
    asset_dir_setting() = std::move(dir);
}

std::string asset_path(std::string_view relative) {
    fs::path rel(relative);
    bool safe = !relative.empty() && rel.is_relative();
    for (const fs::path& part : rel) {
        // Whole components are compared: "a/../b.png" is refused although it stays inside, while
        // "a..b" passes.
        if (part == "..") safe = false;
    }
    if (!safe) {
        log_warning("asset path refused: " + std::string(relative));
        return "";
    }
    return (fs::path(asset_dir()) / rel).string();
}

} // namespace plat
