// A store file that is not ours to read: warned about, kept aside untouched, replaced by a fresh store.
#include "engine/core/Log.h"
#include "engine/settings/PlayerPrefs.h"
#include "tests/engine/settings/SettingsFixture.h"

#include <sqlite3.h>

#include <functional>
#include <random>
#include <vector>

namespace settingstest {
namespace {

using engine::LogLevel;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

// Builds a database with plain SQL, as another program (or an older layout) would have left it.
void MakeDatabase(const fs::path& file, const char* sql) {
    // A failed ASSERT leaves only this helper, not the test that called it. The handle is closed
    // before returning, so PlayerPrefs later meets a file that nobody else holds open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The set-aside store files, without their WAL and shared-memory companions.
std::vector<fs::path> SetAsideFiles(const fs::path& dir) {
    // Matches by name prefix, so the live settings.db and the good.db of GoodStoreBytes are not
    // counted. A name ending in "-wal" after the prefix is dropped as a companion, which lets the
    // tests expect exactly one entry per bad file.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with("settings.db.corrupt-") && !companion) found.push_back(entry.path());
    }
    return found;
}

class PlayerPrefsCorruptTest : public SettingsTest {
protected:
    // Each case lays its own bad file first: no store open.
    void StartRun() override {}
    // A genuine store with enough keys to span many pages, closed so that all of it is in the main file.
    std::string GoodStoreBytes() {
        // Uses the one global PlayerPrefs store, so nothing else may be open in it at the time. It
        // is closed again before the bytes are read, and the caller's Reopen starts from a closed
        // store. The 300 values of 300 characters make at least 90,000 bytes.
        fs::path good = dir_.Path() / "good.db";
        PlayerPrefs::Open(good);
        for (int i = 0; i < 300; ++i)
            PlayerPrefs::SetString("key" + std::to_string(i), std::string(300, 'v'));
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        return ReadBytes(good);
    }
};

TEST_F(PlayerPrefsCorruptTest, UnreadableFileIsKeptAsideAndAFreshStoreTakesItsPlace) {
    // `make` lays the bad file at the path it is given. It is a std::function because some cases
    // capture the fixture to call GoodStoreBytes and others capture nothing.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"random bytes",
         [](const fs::path& f) {
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes)
                 c = static_cast<char>(rng());
             WriteBytes(f, bytes);
         }},
        {"a text file",
         [](const fs::path& f) { WriteBytes(f, std::string(3000, 'x') + "\nnot settings\n"); }},
        {"store truncated to half",
         [this](const fs::path& f) {
             // SQLite's header is the first 100 bytes, so this half still begins like a genuine
             // database while the pages behind it are missing. A check of the header alone would
             // accept it.
             std::string bytes = GoodStoreBytes();
             WriteBytes(f, bytes.substr(0, bytes.size() / 2));
         }},
        {"store cut after its header",
         [this](const fs::path& f) { WriteBytes(f, GoodStoreBytes().substr(0, 100)); }},
        {"another program's database",
         [](const fs::path& f) {
             // A perfectly valid SQLite file, but without the kv table. Being readable by SQLite
             // is not enough to be taken as a store.
             MakeDatabase(
                 f, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
         }},
        {"kv table of another shape",
         [](const fs::path& f) {
             // The table name matches but the columns do not: the store's own are `k` and `v`. The
             // nickname row is bait, since the loop below checks that no such key shows up.
             MakeDatabase(f, "CREATE TABLE kv(key TEXT, value TEXT, updated INTEGER);"
                             "INSERT INTO kv VALUES('last_nickname', 'Ada', 0);");
         }},
        {"kv table keyed by integer",
         [](const fs::path& f) {
             // Here the column names match too, and only the key's type differs: an INTEGER
             // PRIMARY KEY cannot hold text keys.
             MakeDatabase(f, "CREATE TABLE kv(k INTEGER PRIMARY KEY, v); INSERT INTO kv VALUES(1, 2);");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder removes the previous case's set-aside file and any
        // good.db, so the count of one below belongs to this case alone.
        fs::remove_all(dir_.Path());
        fs::create_directory(dir_.Path());
        c.make(File());
        // Taken before Reopen, which moves the file away from this path.
        const std::string original = ReadBytes(File());

        // Must exist before Reopen, because the warning is logged while the store opens.
        engine::LogCapture log;
        Reopen();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "[PlayerPrefs]")) << log.All();
        EXPECT_TRUE(log.Contains("unreadable")) << log.All();
        // "key1" comes from GoodStoreBytes and "last_nickname" from the misshapen kv table, so
        // neither a partial rescue of the cut stores nor a read of the foreign table passes.
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        EXPECT_FALSE(PlayerPrefs::HasKey("last_nickname"));

        auto aside = SetAsideFiles(dir_.Path());
        // An ASSERT, since the next lines index aside[0].
        ASSERT_EQ(aside.size(), 1u) << log.All();
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the bad file was changed";
        EXPECT_TRUE(log.Contains(aside[0].filename().string())) << "the warning should say where it went";

        // The fresh store at the original path saves and reloads without complaint.
        PlayerPrefs::SetString("last_nickname", "Ada");
        PlayerPrefs::Save();
        // Drops the warnings of the first open, so the count below covers only the second one.
        log.Clear();
        Reopen();
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
        EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), "Ada");
        EXPECT_EQ(SetAsideFiles(dir_.Path()).size(), 1u);
        // Closed before the next round deletes the folder under it.
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsCorruptTest, JournalOfAnUnreadableFileMovesWithIt) {
    // A WAL left beside a bad file belongs to it; replayed into the fresh store it would corrupt that too.
    WriteBytes(File(), std::string(5000, 'g'));
    // SQLite looks for a database's log under the same name plus "-wal", so left here it would be
    // taken for the fresh store's.
    WriteBytes(File().string() + "-wal", std::string(5000, 'w'));
    engine::LogCapture log;
    Reopen();
    auto aside = SetAsideFiles(dir_.Path());
    ASSERT_FALSE(aside.empty()) << log.All();
    // The companion keeps its suffix on the new name, so the set-aside pair still fits together.
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == std::string(5000, 'w')) << "the WAL was changed";
    PlayerPrefs::SetInt("sound_enabled", 1);
    PlayerPrefs::Save();
    log.Clear();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("sound_enabled", -1), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
}

TEST_F(PlayerPrefsCorruptTest, UnreadableValuesAreSkippedAndTheRestKept) {
    // This is the store's accepted layout. `v` has no declared type, so each value keeps the type
    // it was inserted with. The blob is neither int, float nor text, and 9000000000 is beyond the
    // int maximum of 2147483647, so both rows are unreadable in an otherwise good file.
    MakeDatabase(File(), "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
                         "INSERT INTO kv VALUES('last_nickname', 'Ada');"
                         "INSERT INTO kv VALUES('blob', x'00ff');"
                         "INSERT INTO kv VALUES('huge', 9000000000);");
    engine::LogCapture log;
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), "Ada");
    EXPECT_FALSE(PlayerPrefs::HasKey("blob"));
    EXPECT_FALSE(PlayerPrefs::HasKey("huge"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[PlayerPrefs] ignoring key \"blob\"")) << log.All();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[PlayerPrefs] ignoring key \"huge\"")) << log.All();
    // Bad single values cost only their own keys; the file itself stays in use and is not set
    // aside.
    EXPECT_TRUE(SetAsideFiles(dir_.Path()).empty());
}

} // namespace
} // namespace settingstest
