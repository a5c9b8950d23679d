// Values, types, keys and the save/close contract, against a real store file.
#include "engine/settings/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "tests/engine/settings/SettingsFixture.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <variant>
#include <vector>

namespace settingstest {
namespace {

using PlayerPrefsTest = SettingsTest;

using engine::PlayerPrefs;
using Value = std::variant<int, float, std::string>;

// Picks the setter by the type the variant holds, so one table of cases can cover all three types.
// ExpectStored is its counterpart for reading.
void Put(const std::string& key, const Value& value) {
    if (auto* i = std::get_if<int>(&value))
        PlayerPrefs::SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
        PlayerPrefs::SetFloat(key, *f);
    else
        PlayerPrefs::SetString(key, std::get<std::string>(value));
}

uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Reads `key` back with the getter of `expected`'s type and compares exactly (floats bit for bit).
void ExpectStored(const std::string& key, const Value& expected) {
    // The ASSERT below leaves only this helper on failure, so the caller goes on to its next key;
    // the trace tells which key failed.
    SCOPED_TRACE("key \"" + key + "\"");
    ASSERT_TRUE(PlayerPrefs::HasKey(key));
    if (auto* i = std::get_if<int>(&expected)) {
        // The default always differs from the expected value: 42 normally, 43 when 42 itself is
        // expected. A getter that merely returned its default could not pass.
        EXPECT_EQ(PlayerPrefs::GetInt(key, *i == 42 ? 43 : 42), *i);
    } else if (auto* f = std::get_if<float>(&expected)) {
        float got = PlayerPrefs::GetFloat(key, 42.0f);
        // NaN never equals itself and has many bit patterns, so any NaN is accepted; other floats
        // must match bit for bit.
        if (std::isnan(*f))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_EQ(Bits(got), Bits(*f)) << got << " vs " << *f;
    } else {
        // A non-empty default keeps a stored empty string apart from a missing one.
        EXPECT_EQ(PlayerPrefs::GetString(key, "<default>"), std::get<std::string>(expected));
    }
}

TEST_F(PlayerPrefsTest, EveryTypeRoundTripsExactlyThroughTheFile) {
    // The values sit at the edges of each type, where a detour through text, a narrower number or
    // a C string would show: the int limits, the smallest subnormal, negative zero, infinities,
    // and text with quotes or a NUL inside.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"int zero", 0},
        {"int one", 1},
        {"int negative", -1},
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"float tenth", 0.1f},
        {"float pi", 3.14159274f},
        {"float usage seconds", 12345.678f},
        {"float negative zero", -0.0f},
        {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
        {"float max", FLT_MAX},
        {"float lowest", -FLT_MAX},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"string empty", std::string()},
        {"string nickname", std::string("小明")},
        {"string progress json", std::string(R"([{"levelId":1,"unlocked":true,"completed":false}])")},
        {"string with quotes", std::string("it's \"quoted\"; DROP TABLE kv; --")},
        {"string with nul", std::string("a\0b", 3)},
        {"string long", std::string(200000, 'z')},
    };
    for (const auto& [key, value] : cases)
        Put(key, value);
    // A first pass checks the in-memory values, so that a failure after the reload can be blamed
    // on the file.
    for (const auto& [key, value] : cases)
        ExpectStored(key, value); // in memory, before any save
    PlayerPrefs::Save();
    // Closing drops the in-memory state, so the second pass can only be fed by the file.
    PlayerPrefs::Close();
    Reopen();
    for (const auto& [key, value] : cases)
        ExpectStored(key, value);
}

TEST_F(PlayerPrefsTest, GetOfAnotherTypeReturnsTheDefault) {
    // The three values are chosen to tempt a conversion: 7 would fit a float, 2.5 could be cut to
    // an int, and "7" could be parsed. None of that may happen; a getter answers only for its own
    // type.
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "7");
    // Run once before and once after a reload, because the type has to survive in the file as well
    // as in memory. HasKey ignores the type, so a key can exist while a getter returns its
    // default.
    auto expectDefaults = [] {
        EXPECT_EQ(PlayerPrefs::GetFloat("i", 9.5f), 9.5f);
        EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("f", 3), 3);
        EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("s", 3), 3);
        EXPECT_EQ(PlayerPrefs::GetFloat("s", 1.5f), 1.5f);
        EXPECT_TRUE(PlayerPrefs::HasKey("i") && PlayerPrefs::HasKey("f") && PlayerPrefs::HasKey("s"));
    };
    {
        SCOPED_TRACE("in memory");
        expectDefaults();
    }
    PlayerPrefs::Save();
    Reopen();
    {
        SCOPED_TRACE("read from the file");
        expectDefaults();
    }
    // A Set of another type replaces the value and its type.
    PlayerPrefs::SetString("i", "now text");
    PlayerPrefs::Save();
    Reopen();
    // The default of -1 shows that the old int 7 is gone and not merely hidden behind the new
    // text.
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

TEST_F(PlayerPrefsTest, OddKeysAreJustData) {
    // Keys carry nicknames typed by the learner; none of these may act as SQL, a pattern or a path.
    const std::vector<std::string> keys = {
        "user_a'b/c",
        "'; DROP TABLE kv; --",
        "a\"b",
        "%",
        "_",
        "a%",
        "a_",
        "back\\slash",
        "/etc/passwd",
        "../../settings.db",
        "小明_tessaryn_progress",
        "玩家/小红'的\"进度",
        "emoji 🎮",
        " padded ",
        "",
        std::string("nul\0inside", 10),
    };
    // Each value carries its key's index, so two keys that were confused give a visible mismatch:
    // "a%" must return "value 5" and "a_" must return "value 6".
    for (size_t i = 0; i < keys.size(); ++i)
        PlayerPrefs::SetString(keys[i], "value " + std::to_string(i));
    PlayerPrefs::Save();
    Reopen();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(PlayerPrefs::GetString(keys[i]), "value " + std::to_string(i))
            << "key \"" << keys[i] << "\"";
    // "ab" was never set, but both "a%" and "a_" would match it if keys were compared as LIKE
    // patterns.
    EXPECT_FALSE(PlayerPrefs::HasKey("ab")) << "a wildcard key matched a neighbour";
    // Would exist if the last key, which is 10 bytes long with a NUL after "nul", were cut at that
    // NUL.
    EXPECT_FALSE(PlayerPrefs::HasKey("nul"));

    // Deleting a wildcard-looking key deletes that key only.
    PlayerPrefs::DeleteKey("%");
    // As patterns, "%" would delete every key and "_" every key of one character. Compared as
    // plain text they remove two of the 16, and the loop below checks that the other 14 remain.
    PlayerPrefs::DeleteKey("_");
    PlayerPrefs::Save();
    Reopen();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(PlayerPrefs::HasKey(keys[i]), keys[i] != "%" && keys[i] != "_")
            << "key \"" << keys[i] << "\"";
}

TEST_F(PlayerPrefsTest, OnlySavedChangesReachTheFile) {
    PlayerPrefs::SetInt("sound_enabled", 1);
    PlayerPrefs::SetString("last_nickname", "Ada");
    PlayerPrefs::Save();

    PlayerPrefs::SetInt("sound_enabled", 0);    // changed, not saved
    PlayerPrefs::SetFloat("app_total_time", 5); // added, not saved
    PlayerPrefs::DeleteKey("last_nickname");    // deleted, not saved
    EXPECT_FALSE(PlayerPrefs::HasKey("last_nickname"));
    // Close does not save: the change, the addition and the deletion above are all dropped, and
    // the reload shows the state of the last Save.
    PlayerPrefs::Close();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("sound_enabled", -1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("app_total_time"));
    EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), "Ada");

    PlayerPrefs::DeleteKey("last_nickname");
    // Deleting a key that does not exist is allowed and must neither fail the save nor create the
    // key.
    PlayerPrefs::DeleteKey("never_existed");
    PlayerPrefs::Save();
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("last_nickname"));
    EXPECT_FALSE(PlayerPrefs::HasKey("never_existed"));
    EXPECT_EQ(PlayerPrefs::GetInt("sound_enabled", -1), 1);
}

TEST_F(PlayerPrefsTest, DeleteAllTakesEffectOnTheFileAtSave) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // DeleteAll alone touches only memory, just like the other changes.
    Reopen(); // not saved: both are back
    EXPECT_TRUE(PlayerPrefs::HasKey("a") && PlayerPrefs::HasKey("b"));

    PlayerPrefs::DeleteAll();
    // Set after DeleteAll within the same save: the clearing must reach the file before this
    // write, or "c" would be lost with the old keys.
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
}

TEST_F(PlayerPrefsTest, UnusableLocationWorksInMemoryAndSaySoOnSave) {
    // No folder can be created below a plain file, and a folder cannot be opened as a database, so
    // both cases fail for reasons other than file permissions.
    WriteBytes(dir_.Path() / "plain-file", "not a folder");
    std::filesystem::create_directory(dir_.Path() / "a-folder");
    struct Case {
        const char* name;
        std::filesystem::path file;
    };
    const std::vector<Case> cases = {
        {"parent is a plain file", dir_.Path() / "plain-file" / "settings.db"},
        {"the store path is a folder", dir_.Path() / "a-folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // Opens the case's own path instead of the fixture's. A location that cannot be used is no
        // error to the caller: the store goes on in memory and a warning says so.
        PlayerPrefs::Open(c.file);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[PlayerPrefs]")) << log.All();
        EXPECT_TRUE(log.Contains("memory only")) << log.All();

        PlayerPrefs::SetInt("sound_enabled", 0);
        EXPECT_EQ(PlayerPrefs::GetInt("sound_enabled", 1), 0);
        // Cleared so that the check after Save sees only what Save itself logged.
        log.Clear();
        PlayerPrefs::Save();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[PlayerPrefs] Save failed")) << log.All();
        EXPECT_EQ(PlayerPrefs::GetInt("sound_enabled", 1), 0) << "a failed save must keep the value";
        PlayerPrefs::Close();
    }
    // Neither obstacle may be altered, and nothing may be set aside as corrupt: an unusable
    // location is a different case from an unreadable store file.
    EXPECT_EQ(ReadBytes(dir_.Path() / "plain-file"), "not a folder");
    EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "a-folder"));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path() / "a-folder"));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedAndRetriedByTheNextSave) {
    PlayerPrefs::SetInt("sound_enabled", 1);
    PlayerPrefs::SetString("old", "x");
    PlayerPrefs::Save();

    // Another process holds the write lock (a second copy of the game in the middle of its save).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write
    // and leave the save below unhindered.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // One changed, one added and one deleted key: each kind of pending change has to outlive the
    // failed save.
    PlayerPrefs::SetInt("sound_enabled", 0);
    PlayerPrefs::SetString("last_nickname", "Ada");
    PlayerPrefs::DeleteKey("old");
    engine::LogCapture log;
    PlayerPrefs::Save();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[PlayerPrefs] Save failed")) << log.All();
    // Releases the lock, so the next save can succeed.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    log.Clear();
    PlayerPrefs::Save(); // the changes stayed pending
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << log.All();
    // Reloaded from the file, since memory would show these values even if the second save had
    // written nothing.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("sound_enabled", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), "Ada");
    EXPECT_FALSE(PlayerPrefs::HasKey("old"));
}

TEST_F(PlayerPrefsTest, DefaultPathFollowsTheEnvironment) {
    using Env = std::optional<std::string>;
    // std::nullopt stands for an unset variable and "" for one set to nothing; the cases expect
    // the same path for both.
    struct Case {
        Env dataDir, xdg, home;
        std::string expected;
    };
    // The order of precedence is the data folder, then XDG_DATA_HOME, then HOME. The first is used
    // as it stands, while the others get a "tessaryn" subfolder. A relative XDG_DATA_HOME is
    // passed over, so "relative/x" falls back to the path under HOME.
    const std::vector<Case> cases = {
        {"/d", "/x", "/h", "/d/settings.db"},
        {std::nullopt, "/x", "/h", "/x/tessaryn/settings.db"},
        {"", "/x", "/h", "/x/tessaryn/settings.db"},
        {std::nullopt, std::nullopt, "/h", "/h/.local/share/tessaryn/settings.db"},
        {std::nullopt, "", "/h", "/h/.local/share/tessaryn/settings.db"},
        {std::nullopt, "relative/x", "/h", "/h/.local/share/tessaryn/settings.db"},
    };
    for (const auto& c : cases) {
        ScopedEnv dataDir("TESSARYN_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PlayerPrefs::DefaultPath().string(), c.expected)
            << c.dataDir.value_or("<unset>") << " " << c.xdg.value_or("<unset>");
    }
}

TEST_F(PlayerPrefsTest, FirstUseOpensTheDefaultPathInPrivateFolders) {
    // Two levels that do not exist yet, so opening the store has to create both.
    const auto deep = dir_.Path() / "data" / "tessaryn";
    ScopedEnv dataDir("TESSARYN_DATA_DIR", deep.string());
    // The variable is set first and the store closed after it, so the next use has to open a store
    // again and finds the new folder.
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("last_nickname")); // first use opens the store
    ASSERT_TRUE(std::filesystem::exists(deep / "settings.db"));
    // Checks the parent as well as the innermost folder; both were created by the store and both
    // must be private.
    for (const auto& folder : {dir_.Path() / "data", deep}) {
        // The `struct` keyword is needed because a function is also called `stat`.
        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        // The mask drops the file-type bits and leaves the permissions; 0700 gives access to the
        // owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    PlayerPrefs::SetString("last_nickname", "Ada");
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), "Ada"); // reopened lazily, same path
}

} // namespace
} // namespace settingstest
