/*
 * Tests reading, atomic writing and moving aside of files, and the lookup of the user data and
 * asset folders. Tests that touch the disk run in a FilesTest fixture, which gives each one its
 * own temporary folder, and others lists whatever a write left there besides its target. Several
 * tests change state of the whole process, such as a size limit, a signal handler, an environment
 * variable or the configured folders, and put it back before they end so that later tests are not
 * affected.
 */
#include "platform/core/files.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qv-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        // mkdtemp has by now replaced the X characters in tmpl with the real folder name.
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const char* name) const { return (dir / name).string(); }

    // Everything in the folder but the named file: a failed write must leave no temporary behind.
    std::vector<std::string> others(const char* name) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != name) out.push_back(e.path().filename().string());
        return out;
    }

    fs::path dir;
};

} // namespace

TEST_F(FilesTest, WritesAndReadsWholeFiles) {
    std::string path = file("settings.cfg");
    // A missing file gives an empty optional, whereas an empty file, checked further down, gives
    // an empty string.
    EXPECT_FALSE(read_file(path));
    ASSERT_TRUE(write_file_atomic(path, "first"));
    EXPECT_EQ(read_file(path), "first");
    // The explicit length of 5 keeps the zero byte and what follows it; without it the string
    // would end after "a".
    std::string binary("a\0b\nc", 5);
    ASSERT_TRUE(write_file_atomic(path, binary));
    EXPECT_EQ(read_file(path), binary);
    ASSERT_TRUE(write_file_atomic(path, ""));
    EXPECT_EQ(read_file(path), "");
    EXPECT_TRUE(others("settings.cfg").empty());
}

TEST_F(FilesTest, ReadRefusesDirectoriesAndOversizedFiles) {
    EXPECT_FALSE(read_file(dir.string()));
    std::string path = file("big.json");
    ASSERT_TRUE(write_file_atomic(path, std::string(100, 'x')));
    // The size limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
    EXPECT_FALSE(read_file(path, 99));
    EXPECT_TRUE(read_file(path, 100));
}

TEST_F(FilesTest, ReadReturnsAtOnceForPipesAndDevices) {
    // Opening a pipe with no writer would block for ever.
    std::string pipe = file("settings.cfg");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_FALSE(read_file(pipe));
    EXPECT_TRUE(path_exists(pipe));
    // This device never reaches an end, so reading until end of file would not return.
    EXPECT_FALSE(read_file("/dev/zero"));
}

TEST_F(FilesTest, WriteKeepsThePermissionsOfTheFileItReplaces) {
    std::string path = file("profile.json");
    ASSERT_TRUE(write_file_atomic(path, "new"));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));
    // A file put in place by renaming brings its own mode with it, so the 0600 of the old file has
    // to be carried over or a private file would become readable by others.
    fs::permissions(path, fs::perms(0600));
    ASSERT_TRUE(write_file_atomic(path, "again"));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
    EXPECT_EQ(read_file(path), "again");
}

TEST_F(FilesTest, MoveAsideNeverReplacesAnEarlierFile) {
    std::string path = file("profile.json");
    ASSERT_TRUE(write_file_atomic(path, "first damage"));
    EXPECT_EQ(move_aside(path, ".damaged"), path + ".damaged");
    EXPECT_FALSE(path_exists(path));
    ASSERT_TRUE(write_file_atomic(path, "second damage"));
    // The first free name is used, with numbering from 2, so both damaged copies survive.
    EXPECT_EQ(move_aside(path, ".damaged"), path + ".damaged.2");
    EXPECT_EQ(read_file(path + ".damaged"), "first damage");
    EXPECT_EQ(read_file(path + ".damaged.2"), "second damage");
    EXPECT_FALSE(move_aside(path, ".damaged")); // nothing left to move
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileIntact) {
    // A directory where the file should go.
    fs::create_directory(dir / "profile.json");
    EXPECT_FALSE(write_file_atomic(file("profile.json"), "new"));
    EXPECT_TRUE(fs::is_directory(dir / "profile.json"));
    EXPECT_TRUE(others("profile.json").empty());
    // Removed because the last check in this test expects nothing in the folder but settings.cfg.
    fs::remove(dir / "profile.json");

    // A folder that does not exist.
    EXPECT_FALSE(write_file_atomic(file("missing/settings.cfg"), "new"));

    // The disk fills up half way through: simulated with a file size limit.
    std::string path = file("settings.cfg");
    ASSERT_TRUE(write_file_atomic(path, "old content"));
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write call reports an error instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit is lowered, since a process without privileges may raise that again up
    // to the hard limit. The first 1000 of the 5000 bytes fit, so the failure comes part way
    // through.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = write_file_atomic(path, std::string(5000, 'n'));
    // The limit and handler are restored before the checks, so that nothing written from here on
    // is cut short.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(read_file(path), "old content");
    EXPECT_TRUE(others("settings.cfg").empty());
}

TEST_F(FilesTest, UnwritableFolderFailsAndKeepsTheOldFile) {
    std::string path = file("settings.cfg");
    ASSERT_TRUE(write_file_atomic(path, "old content"));
    // Without write permission on the folder no new file can be created in it, although the old
    // one stays readable.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    bool writable = ::access(dir.c_str(), W_OK) == 0; // the superuser writes anywhere
    bool written = !writable && write_file_atomic(path, "new content");
    // Restored before the skip and the checks, because TearDown must be able to delete the
    // contents.
    fs::permissions(dir, fs::perms::owner_all);
    if (writable) GTEST_SKIP() << "folder permissions do not bind this user";
    EXPECT_FALSE(written);
    EXPECT_EQ(read_file(path), "old content");
    EXPECT_TRUE(others("settings.cfg").empty());
}

TEST_F(FilesTest, UserDataDirFollowsTheSettingAndXdg) {
    set_user_data_dir((dir / "user").string());
    EXPECT_EQ(user_data_dir(), (dir / "user").string());
    EXPECT_TRUE(fs::is_directory(dir / "user"));
    EXPECT_EQ(user_path("profile.json"), (dir / "user" / "profile.json").string());
    set_user_data_dir(default_user_data_dir());

    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned. Below, the pointer
    // itself only tells whether the variable was set at all.
    std::string saved_xdg = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(default_user_data_dir(), "/data/home/quillvarton");
    // A relative XDG path is ignored and the default below the home folder applies.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_NE(default_user_data_dir(), "relative/quillvarton");
    EXPECT_TRUE(default_user_data_dir().ends_with(".local/share/quillvarton"));
    if (xdg)
        setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(AssetPath, ResolvesBesideTheExecutableAndRefusesEscapes) {
    // Tests run from build/bin, so the default is build/assets, where the build copies the catalogue.
    EXPECT_TRUE(fs::exists(asset_path("i18n/en.po"))) << asset_path("i18n/en.po");
    std::string old = asset_dir();
    set_asset_dir("/opt/qv/assets");
    EXPECT_EQ(asset_path("audio/sfx/hit.wav"), "/opt/qv/assets/audio/sfx/hit.wav");
    // Absolute paths and those with a ".." part yield an empty string. The check goes by the parts
    // and not by where the path ends up: "audio/.." stays inside the asset folder and is refused
    // as well.
    for (const char* bad : {"", "/etc/passwd", "../secret", "audio/../../x", "audio/.."}) {
        EXPECT_EQ(asset_path(bad), "") << bad;
    }
    set_asset_dir(old);
}
