// A store that can be read but not written: a read-only file or folder, a disk with no room for
// the store's journal files, and a read-only store whose last saves still sit in its journal.
// The learner's settings show, saves fail and say so, and nothing in the folder changes. File
// modes do not stop root, so when the tests run as root the learner's side of each case runs in a
// child process that has given up root for "nobody".
#include "engine/core/Log.h"
#include "engine/settings/PlayerPrefs.h"
#include "tests/engine/settings/SettingsFixture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

namespace settingstest {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PlayerPrefs;

constexpr uid_t NOBODY = 65534;

// Every file of a folder with its size and a hash of its bytes: the store and whatever journal
// lies beside it.
std::map<std::string, std::pair<size_t, size_t>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::pair<size_t, size_t>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string bytes = ReadBytes(entry.path());
        files[entry.path().filename().string()] = {bytes.size(), std::hash<std::string>{}(bytes)};
    }
    return files;
}

// Runs `body` in a child process as `user` (the test's own user, or nobody when the tests run as
// root); with `noRoomToGrow` no file may grow there, as on a full disk. The child's failed
// checks print there and fail the test through its exit status.
int FailedParts() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed();
    return failed;
}

void InChild(uid_t user, bool noRoomToGrow, const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (user != geteuid() && (setgid(user) != 0 || setuid(user) != 0)) _exit(3);
        if (noRoomToGrow) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
            const rlimit none{0, 0};
            setrlimit(RLIMIT_FSIZE, &none);
        }
        const int failedBefore = FailedParts(); // the parent's, inherited
        body();
        std::fflush(nullptr);
        _exit(FailedParts() > failedBefore ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 3) << "cannot give up root";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failed checks are printed above";
}

// The store and its journal files keep their bytes, and nothing else is written: a journal file
// that a failed open could create (when only the disk is full) stays empty.
void ExpectUnchanged(const std::map<std::string, std::pair<size_t, size_t>>& before, const fs::path& folder) {
    const auto after = Snapshot(folder);
    for (const auto& [name, file] : before) {
        auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name << " is gone";
        EXPECT_EQ(it->second, file) << name << " changed";
    }
    for (const auto& [name, file] : after)
        if (!before.count(name)) EXPECT_EQ(file.first, 0u) << name << " was written";
}

class PlayerPrefsReadOnlyTest : public SettingsTest {
protected:
    void TearDown() override {
        // Writable again, so the temporary folder can be removed.
        for (const auto& entry : fs::recursive_directory_iterator(dir_.Path()))
            chmod(entry.path().c_str(), entry.is_directory() ? 0700 : 0600);
        SettingsTest::TearDown();
    }
    // The user the learner's side runs as, and who owns the store.
    static uid_t Learner() { return geteuid() == 0 ? NOBODY : geteuid(); }

    // A store in its own folder holding a learner's progress, owned by Learner().
    fs::path MakeStore(const std::string& name) {
        const fs::path folder = dir_.Path() / name;
        const fs::path file = folder / "settings.db";
        PlayerPrefs::Open(file);
        PlayerPrefs::SetString("last_nickname", "小明");
        PlayerPrefs::SetString("user_小明/tessaryn_progress", R"({"completed":[1,2]})");
        PlayerPrefs::SetFloat("user_小明/app_total_time", 83.5f);
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        if (geteuid() == 0) {
            chmod(dir_.Path().c_str(), 0755); // nobody may pass through to the store's folder
            EXPECT_EQ(chown(folder.c_str(), NOBODY, NOBODY), 0);
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(chown(entry.path().c_str(), NOBODY, NOBODY), 0);
        }
        return file;
    }
};

// What the learner sees on a store that cannot be written, and what a save then does.
void ExpectReadButNotWritten(const fs::path& file) {
    engine::LogCapture log;
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), "小明") << log.All();
    EXPECT_EQ(PlayerPrefs::GetString("user_小明/tessaryn_progress"), R"({"completed":[1,2]})");
    EXPECT_EQ(PlayerPrefs::GetFloat("user_小明/app_total_time"), 83.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[PlayerPrefs] cannot write settings file")) << log.All();
    EXPECT_FALSE(log.Contains("memory only")) << log.All();

    log.Clear();
    PlayerPrefs::SetInt("sound_enabled", 0);
    PlayerPrefs::SetFloat("user_小明/app_total_time", 99);
    PlayerPrefs::Save();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[PlayerPrefs] Save failed")) << log.All();
    EXPECT_EQ(PlayerPrefs::GetInt("sound_enabled", 1), 0) << "the change stays in memory";
    log.Clear();
    PlayerPrefs::Save();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[PlayerPrefs] Save failed")) << "again at the next save";
    PlayerPrefs::Close();
}

TEST_F(PlayerPrefsReadOnlyTest, AStoreThatCannotBeWrittenIsReadAndLeftAsItWas) {
    struct Case {
        const char* name;
        mode_t fileMode, folderMode;
        bool noRoomToGrow;
    } cases[] = {
        {"read-only-file", 0444, 0700, false},
        {"read-only-folder", 0600, 0500, false},
        {"read-only-file-and-folder", 0444, 0500, false},
        {"full-disk", 0600, 0700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = MakeStore(c.name);
        chmod(file.c_str(), c.fileMode);
        chmod(file.parent_path().c_str(), c.folderMode);
        const auto before = Snapshot(file.parent_path());
        InChild(Learner(), c.noRoomToGrow, [&] { ExpectReadButNotWritten(file); });
        ExpectUnchanged(before, file.parent_path());
        if (c.folderMode == 0500) EXPECT_EQ(Snapshot(file.parent_path()).size(), 1u);
    }
}

// A run that was killed leaves its last saves in the journal; read-only, they still show. Without
// the journal's shared-memory file (a copy of the folder, a restore, a read-only mount) sqlite
// cannot read the journal in place, so it is read from a private copy in the cache folder; when
// even that cannot be made, the warning says plainly that newer saves could not be read.
TEST_F(PlayerPrefsReadOnlyTest, SavesStillInTheJournalShowFromAReadOnlyFolder) {
    struct Case {
        const char* name;
        bool sharedMemoryFile;
        bool cacheFolder;     // one the learner may write
        const char* nickname; // what shows
        bool saysNewerSavesUnread;
    };
    const Case cases[] = {
        {"with-shared-memory-file", true, true, "小红", false},
        {"without-shared-memory-file", false, true, "小红", false},
        {"without-shared-memory-file-or-cache-folder", false, false, "小明", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = MakeStore(c.name);
        InChild(Learner(), false, [&] {
            PlayerPrefs::Open(file);
            PlayerPrefs::SetString("last_nickname", "小红");
            PlayerPrefs::Save();
            std::fflush(nullptr);
            _exit(0); // killed: no close, no checkpoint
        });
        ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
        ASSERT_TRUE(fs::exists(file.string() + "-shm"));
        if (!c.sharedMemoryFile) fs::remove(file.string() + "-shm");
        const fs::path cache =
            c.cacheFolder ? dir_.Path() / (std::string("cache-") + c.name) : file.parent_path() / "cache";
        if (c.cacheFolder) {
            fs::create_directories(cache);
            if (geteuid() == 0) EXPECT_EQ(chown(cache.c_str(), NOBODY, NOBODY), 0);
        }
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            chmod(entry.path().c_str(), 0444);
        chmod(file.parent_path().c_str(), 0500);
        const auto before = Snapshot(file.parent_path());
        InChild(Learner(), false, [&] {
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            engine::LogCapture log;
            PlayerPrefs::Open(file);
            EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), c.nickname) << log.All();
            EXPECT_EQ(PlayerPrefs::GetFloat("user_小明/app_total_time"), 83.5f);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "[PlayerPrefs] cannot write settings file"))
                << log.All();
            EXPECT_EQ(log.Contains("cannot read its newest saves"), c.saysNewerSavesUnread) << log.All();
            EXPECT_EQ(log.Contains("the settings shown may be older than the last save"),
                      c.saysNewerSavesUnread);
            PlayerPrefs::Close();
        });
        ExpectUnchanged(before, file.parent_path());
        if (c.cacheFolder)
            for (const auto& entry : fs::recursive_directory_iterator(cache))
                EXPECT_TRUE(entry.is_directory()) << entry.path() << " is left in the cache folder";
    }
}

} // namespace
} // namespace settingstest
