// The settings keys and the per-learner rule: the stored strings never change (saved files depend
// on them) and every nickname maps to its own key, joined as it stands.
#include "Core/SettingsKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SettingsKeysTest, StoredKeyStringsAreTheOnesSavedFilesHold) {
    struct Case {
        const char* key;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {SettingsKeys::LAST_NICKNAME_KEY, "last_nickname"}, {SettingsKeys::TOTAL_TIME_KEY, "app_total_time"},
        {SettingsKeys::LEVELS_KEY, "tessaryn_progress"},    {SettingsKeys::BILINGUAL_KEY, "bilingual_mode"},
        {SettingsKeys::SOUND_ENABLED_KEY, "sound_enabled"},
    };
    for (auto& c : cases)
        EXPECT_STREQ(c.key, c.stored);
}

TEST(SettingsKeysTest, UserKeyPrefixesTheNicknameAsItStands) {
    struct Case {
        std::string nickname;
        std::string baseKey;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"", "app_total_time", "app_total_time"}, // no learner: the bare key
        {"Mei", "sound_enabled", "user_Mei/sound_enabled"},
        {"林阿姨", "tessaryn_progress", "user_林阿姨/tessaryn_progress"},
        {" Mei ", "bilingual_mode", "user_ Mei /bilingual_mode"}, // no trimming
        {"a/b", "k", "user_a/b/k"},                               // no escaping
        {"user_x/", "k", "user_user_x//k"},
        {" ", "k", "user_ /k"}, // a blank nickname is not the empty one
        {"Mei", "", "user_Mei/"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("nickname '" + c.nickname + "', key '" + c.baseKey + "'");
        EXPECT_EQ(SettingsKeys::UserKey(c.nickname, c.baseKey), c.stored);
    }
}
