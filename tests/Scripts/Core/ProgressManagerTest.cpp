// The progress store: first start, repair, unreadable text, completing levels, exact stored texts.
#include "tests/support/GameCoreFixture.h"

#include "Core/ProgressManager.h"

#include <optional>
#include <string>
#include <vector>

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

// Runs a ProgressManager against the PlayerPrefs store and compares the exact text that reaches
// disk. Rec and List build that text, so the expected values fix the field order, the order of
// records and the absence of spaces. A typical test stores a text, constructs the manager, which
// loads it at once, calls a mutator such as CompleteLevel, and reads the result through
// StoredOnDisk. That helper reopens the store first, so a value that was set but not saved is gone
// when the comparison is made.
std::string Rec(int id, bool completed, bool unlocked) {
    return "{\"id\":" + std::to_string(id) + ",\"completed\":" + (completed ? "true" : "false") +
           ",\"unlocked\":" + (unlocked ? "true" : "false") + "}";
}
// Joins the records in the order given, without sorting, so a record's position is part of what a
// test expects.
std::string List(const std::vector<std::string>& records) {
    std::string out = "[";
    for (size_t i = 0; i < records.size(); ++i)
        out += (i ? "," : "") + records[i];
    return out + "]";
}
// Level 1 is the one level open at the start. Repair, reset and first start are all measured
// against this list.
const std::string FRESH = List({Rec(1, false, true), Rec(2, false, false), Rec(3, false, false),
                                Rec(4, false, false), Rec(5, false, false)});

// Must equal the prefix added by MeiKeys joined to the manager's base key. If one changes, the
// other has to follow.
const std::string KEY = "user_Mei/tessaryn_progress";
ProgressManager::KeyMapper MeiKeys() {
    return [](const std::string& base) -> std::optional<std::string> { return "user_Mei/" + base; };
}

class ProgressManagerTest : public gamecoretest::GameCoreTest {
protected:
    // The stored text as the next run would read it from the file.
    std::string StoredOnDisk(const std::string& key = KEY) {
        // Without reopening, the read could be answered from values still in memory, and a missing
        // save would go unnoticed.
        ReopenStore();
        // The marker differs from all texts the tests expect, so a missing key fails the
        // comparison and shows up in the message.
        return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetString(key) : "<absent>";
    }
    // Saves as well as sets, because StoredOnDisk reopens the store and would otherwise lose the
    // prepared text.
    void Store(const std::string& text) {
        PlayerPrefs::SetString(KEY, text);
        PlayerPrefs::Save();
    }
};

TEST_F(ProgressManagerTest, FirstStartStoresFiveRecordsBeforeTheConstructorReturns) {
    ProgressManager progress(MeiKeys());
    // No mutator has run yet, so the text found here must have been saved by the constructor
    // itself.
    EXPECT_EQ(StoredOnDisk(), FRESH);
    EXPECT_TRUE(progress.IsLevelUnlocked(1));
    for (int id = 2; id <= 5; ++id)
        EXPECT_FALSE(progress.IsLevelUnlocked(id)) << id;
    for (int id = 1; id <= 5; ++id)
        EXPECT_FALSE(progress.IsLevelCompleted(id)) << id;
    // Ids just outside 1 to 5 have no record and answer false instead of failing.
    EXPECT_FALSE(progress.IsLevelUnlocked(0));
    EXPECT_FALSE(progress.IsLevelUnlocked(6));
}

TEST_F(ProgressManagerTest, KeyFunctionChoosesWhereTheListLives) {
    struct Case {
        const char* name;
        ProgressManager::KeyMapper mapper;
        std::string expectedKey;
    };
    // A null mapper and a mapper that returns no value must both fall back to the bare base key.
    std::vector<Case> cases = {
        {"no function", nullptr, "tessaryn_progress"},
        {"function answers none", [](const std::string&) { return std::optional<std::string>(); },
         "tessaryn_progress"},
        {"per-nickname key", MeiKeys(), KEY},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases share a key. Without this wipe the second would find the first one's
        // list and pass even if its own constructor stored nothing.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        ProgressManager progress(c.mapper);
        EXPECT_EQ(StoredOnDisk(c.expectedKey), FRESH);
    }
}

TEST_F(ProgressManagerTest, PartialListIsRepairedInMemoryAndWrittenOnlyAtTheNextSave) {
    const std::string stored = List({Rec(3, true, true)});
    Store(stored);
    ProgressManager progress(MeiKeys());
    EXPECT_TRUE(progress.IsLevelCompleted(3));
    // The missing level 1 is filled in as unlocked and the other missing levels as locked. Level 4
    // stays locked although 3 is completed, since loading does not derive unlocks from completed
    // levels.
    EXPECT_TRUE(progress.IsLevelUnlocked(1));
    EXPECT_FALSE(progress.IsLevelUnlocked(2));
    EXPECT_FALSE(progress.IsLevelUnlocked(4));
    EXPECT_EQ(StoredOnDisk(), stored) << "loading writes nothing when a value was stored";

    // The stored record keeps its first place and the missing ids follow in ascending order: 3,
    // then 1, 2, 4, 5. Completing 1 also unlocks 2.
    progress.CompleteLevel(1);
    EXPECT_EQ(StoredOnDisk(), List({Rec(3, true, true), Rec(1, true, true), Rec(2, false, true),
                                    Rec(4, false, false), Rec(5, false, false)}));
}

TEST_F(ProgressManagerTest, StoredRecordsKeepOrderValuesOddIdsAndRepeats) {
    struct Case {
        const char* name;
        std::string stored;
        int complete;          // the level completed to force a save
        std::string afterSave; // exact text
    };
    // Completing 2 in the repeated-id case marks the first record 2 completed but leaves it
    // locked, unlocks the first record 3, and appends 1, 4 and 5. In the missing-flags case level
    // 1 stays locked, because repair adds absent records and does not correct existing ones.
    const std::vector<Case> cases = {
        {"missing flags read as false", R"([{"id":1},{"id":2,"unlocked":true}])", 2,
         List({Rec(1, false, false), Rec(2, true, true), Rec(3, false, true), Rec(4, false, false),
               Rec(5, false, false)})},
        {"ids outside 1 to 5 stay", List({Rec(7, true, false), Rec(0, false, true), Rec(-2, true, true)}), 1,
         List({Rec(7, true, false), Rec(0, false, true), Rec(-2, true, true), Rec(1, true, true),
               Rec(2, false, true), Rec(3, false, false), Rec(4, false, false), Rec(5, false, false)})},
        {"repeated ids: the first answers and changes, both stay",
         List({Rec(2, false, false), Rec(2, true, true), Rec(3, false, false), Rec(3, false, false)}), 2,
         List({Rec(2, true, false), Rec(2, true, true), Rec(3, false, true), Rec(3, false, false),
               Rec(1, false, true), Rec(4, false, false), Rec(5, false, false)})},
        {"completing 4 unlocks the trophy", FRESH, 4,
         List({Rec(1, false, true), Rec(2, false, false), Rec(3, false, false), Rec(4, true, false),
               Rec(5, false, true)})},
        {"completing the trophy unlocks nothing further", FRESH, 5,
         List({Rec(1, false, true), Rec(2, false, false), Rec(3, false, false), Rec(4, false, false),
               Rec(5, true, false)})},
        {"completing again unlocks the next again",
         List({Rec(1, true, true), Rec(2, true, true), Rec(3, false, false), Rec(4, false, false),
               Rec(5, false, false)}),
         2,
         List({Rec(1, true, true), Rec(2, true, true), Rec(3, false, true), Rec(4, false, false),
               Rec(5, false, false)})},
        {"an id without a record changes nothing but still saves", R"([{"id":1,"unlocked":true}])", 9,
         List({Rec(1, false, true), Rec(2, false, false), Rec(3, false, false), Rec(4, false, false),
               Rec(5, false, false)})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.stored);
        ProgressManager progress(MeiKeys());
        progress.CompleteLevel(c.complete);
        EXPECT_EQ(StoredOnDisk(), c.afterSave);
    }
}

TEST_F(ProgressManagerTest, RepeatedIdsAnswerFromTheFirstRecord) {
    // The second record has both flags set, so a lookup that took the last match, or combined the
    // matches, would answer true.
    Store(List({Rec(2, false, false), Rec(2, true, true)}));
    ProgressManager progress(MeiKeys());
    EXPECT_FALSE(progress.IsLevelCompleted(2));
    EXPECT_FALSE(progress.IsLevelUnlocked(2));
}

TEST_F(ProgressManagerTest, UnreadableTextStartsFreshWarnsAndStaysUntilALevelCompletes) {
    // Covers broken JSON as well as valid JSON whose top level is not an array, such as an object
    // or a number.
    const std::vector<std::string> unreadable = {"not json", "[{\"id\":1,", "{\"id\":1}", "null", "42", ""};
    for (auto& text : unreadable) {
        SCOPED_TRACE("stored: " + text);
        Store(text);
        // The capture has to exist before the manager, because the warning is logged while the
        // constructor loads.
        LogCapture log;
        ProgressManager progress(MeiKeys());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "[ProgressManager]"));
        EXPECT_TRUE(log.Contains(KEY));
        EXPECT_TRUE(progress.IsLevelUnlocked(1));
        for (int id = 2; id <= 5; ++id)
            EXPECT_FALSE(progress.IsLevelUnlocked(id));
        EXPECT_EQ(StoredOnDisk(), text) << "the unreadable text is not touched at load";

        // The first completed level is what replaces the unreadable text; from here on the old
        // text is gone.
        progress.CompleteLevel(1);
        EXPECT_EQ(StoredOnDisk(), List({Rec(1, true, true), Rec(2, false, true), Rec(3, false, false),
                                        Rec(4, false, false), Rec(5, false, false)}));
    }
}

TEST_F(ProgressManagerTest, ReadableTextLogsNothing) {
    // Levels 2 to 5 are missing, so this also shows that filling in records is silent.
    Store(List({Rec(1, true, true)}));
    LogCapture log;
    ProgressManager progress(MeiKeys());
    EXPECT_EQ(log.Lines().size(), 0u) << log.All();
}

TEST_F(ProgressManagerTest, ResetAndUnlockAllRewriteTheList) {
    Store(List({Rec(3, true, true), Rec(8, true, true)}));
    ProgressManager progress(MeiKeys());
    // Marks levels completed as well as unlocked, including the ones repair had to add, and keeps
    // the extra id 8.
    progress.UnlockAll();
    EXPECT_EQ(StoredOnDisk(), List({Rec(3, true, true), Rec(8, true, true), Rec(1, true, true),
                                    Rec(2, true, true), Rec(4, true, true), Rec(5, true, true)}));
    // Unlike UnlockAll, this drops id 8 and restores ascending order.
    progress.ResetGame();
    EXPECT_EQ(StoredOnDisk(), FRESH);
}

TEST_F(ProgressManagerTest, BilingualFlagIsOnlyOne) {
    struct Case {
        std::optional<int> stored;
        bool expected;
    };
    // The values 2 and -1 rule out a plain nonzero test.
    for (auto c : std::vector<Case>{{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        PlayerPrefs::DeleteKey("user_Mei/bilingual_mode");
        // No save is needed, since the manager reads the flag without the store being reopened in
        // between.
        if (c.stored) PlayerPrefs::SetInt("user_Mei/bilingual_mode", *c.stored);
        ProgressManager progress(MeiKeys());
        EXPECT_EQ(progress.IsBilingual(), c.expected);
    }
}

TEST_F(ProgressManagerTest, WritingTheBilingualFlagDoesNotSave) {
    ProgressManager progress(MeiKeys());
    progress.SetIsBilingual(true);
    EXPECT_TRUE(progress.IsBilingual());
    // The default of -1 separates a missing key from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("user_Mei/bilingual_mode", -1), 1);
    ReopenStore();
    EXPECT_FALSE(PlayerPrefs::HasKey("user_Mei/bilingual_mode"));
}

} // namespace
