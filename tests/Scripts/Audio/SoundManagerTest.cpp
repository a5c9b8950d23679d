// The sound switch under "sound_enabled" and "user_" + nickname + "/sound_enabled", muting the
// listener volume, in a real settings file.
#include "tests/Scripts/Audio/TtsTestEnv.h"

#include "Audio/SoundManager.h"
#include "Core/GameManager.h"

#include "engine/settings/PlayerPrefs.h"

using namespace engine;

namespace {

// Reads a stored on/off value in a component's first frame and checks that it sets the listener
// volume to 1 or 0, then checks that later changes write 1 or 0 back. Tests put stored values in
// place first and build the scene through MakeManager, which steps the frame in which the value is
// read. Reopen closes and opens the same settings file, so a read after it sees what was saved.
class SoundManagerTest : public ttstest::TtsTest {
protected:
    SoundManager* MakeManager(const std::string& nickname) {
        // Must come before the load: the manager created there takes its nickname from this
        // setting.
        PlayerPrefs::SetString(GameManager::LAST_NICKNAME_KEY, nickname);
        EXPECT_TRUE(SceneManager::LoadSceneFromJson(
            R"({"name": "LevelSelectionScene", "objects": [ {"name": "GameManager", "components": [ {"type": "GameManager"} ]} ]})"));
        Frames(1); // the switch is read in the component's first frame
        return GameManager::Instance()->Sound();
    }
    // What the next run would read.
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(cache_.Path() / "settings.db");
    }
};

TEST_F(SoundManagerTest, StoredValueDecidesAtTheFirstFrame) {
    struct Case {
        const char* name;
        std::string nickname;
        std::optional<int> stored;
        bool on;
    };
    for (const auto& c : std::vector<Case>{{"nothing stored is on", "小明", std::nullopt, true},
                                           {"1 is on", "小明", 1, true},
                                           {"0 is off", "小明", 0, false},
                                           {"any other value is off", "小明", 2, false},
                                           {"empty nickname, bare key", "", 0, false}}) {
        SCOPED_TRACE(c.name);
        Reset();
        // Drops the keys of earlier rows, so a leftover value for the same nickname cannot decide
        // this one.
        PlayerPrefs::DeleteAll();
        std::string key = c.nickname.empty() ? "sound_enabled" : "user_" + c.nickname + "/sound_enabled";
        if (c.stored) PlayerPrefs::SetInt(key, *c.stored);
        // Half volume is neither expected result, so a manager that leaves the listener alone
        // fails.
        AudioListener::SetVolume(0.5f);
        SoundManager* sound = MakeManager(c.nickname);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->SoundEnabled(), c.on);
        EXPECT_EQ(AudioListener::volume(), c.on ? 1.0f : 0.0f);
    }
}

TEST_F(SoundManagerTest, ToggleStoresPerNicknameSavesAndSetsTheVolume) {
    // Starts from off, because an absent value counts as on and a toggle would then end at 0.
    PlayerPrefs::SetInt("user_小明/sound_enabled", 0);
    PlayerPrefs::Save();
    SoundManager* sound = MakeManager("小明");
    ASSERT_FALSE(sound->SoundEnabled());
    sound->Toggle();
    EXPECT_TRUE(sound->SoundEnabled());
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    Reopen(); // saved at once: nothing else saved it
    EXPECT_EQ(PlayerPrefs::GetInt("user_小明/sound_enabled", -1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("sound_enabled"));

    sound->SetSoundEnabled(false);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("user_小明/sound_enabled", -1), 0);
}

TEST_F(SoundManagerTest, WithoutAGameManagerTheBareKey) {
    auto* sound = GameObject::Create("Sound")->AddComponent<SoundManager>();
    // No frame has run since creation, so choosing the key and saving cannot depend on the
    // first-frame read.
    sound->SetSoundEnabled(false);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("sound_enabled", -1), 0);
}

} // namespace
