// The game manager: creation order, the one persistent instance, per-nickname keys, the usage
// clock against a stepped frame clock and a real settings file, the time label, level checks.
#include "tests/support/GameCoreFixture.h"

#include "Audio/SoundManager.h"
#include "Audio/TtsManager.h"
#include "Audio/TtsRouter.h"
#include "Audio/VolcengineAsrManager.h"
#include "Audio/VolcengineTtsManager.h"
#include "Common/DeepSeekChatManager.h"
#include "Core/GameManager.h"
#include "Core/SceneLoader.h"

#include "engine/core/Application.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace engine;

namespace {

// Sits beside a manager and reports whether its object still stands.
class Witness : public Component {
public:
    // The reference turns false once the component is destroyed, which is how the test of the
    // second manager learns that the copy's whole object has gone.
    static inline Ref<Witness> last;
    void Awake() override { last = this; }
};
// Registers the class under its name, so that scene JSON can place it with "type": "Witness".
TESS_COMPONENT(Witness);

// The services are spread out on purpose: the cloud client sits on the manager's object and the
// native one on a child, so both lookups are used. The fadeDuration of 0.5 marks the authored
// loader, to tell it from one the manager would add.
const char* MAP_WITH_SERVICES = R"({"name": "LevelSelectionScene", "objects": [
    {"name": "GameManager",
     "components": [{"type": "GameManager"}, {"type": "SceneLoader", "fadeDuration": 0.5},
                    {"type": "VolcengineTtsManager"}],
     "children": [{"name": "NativeSpeech", "components": [{"type": "TtsManager"}]}]}]})";
// A manager with nothing beside it, for the tests of what it adds itself and for those that only
// need its clock or progress.
const char* MAP_BARE = R"({"name": "LevelSelectionScene", "objects": [
    {"name": "GameManager", "components": [{"type": "GameManager"}]}]})";

class GameManagerTest : public gamecoretest::GameCoreTest {
protected:
    // Must be called before LoadMap() to have an effect, because the manager reads the nickname
    // when it is created.
    void SetNickname(const std::string& nickname) {
        PlayerPrefs::SetString("last_nickname", nickname);
        PlayerPrefs::Save();
    }
    // Returns the current instance, which is not necessarily the manager in the JSON: while an
    // earlier one lives, the loaded copy is removed and the earlier one is returned.
    GameManager* LoadMap(const char* json = MAP_BARE) {
        EXPECT_TRUE(SceneManager::LoadSceneFromJson(json));
        return GameManager::Instance();
    }
    // Reopens the store first, so the value comes from what was saved and not from what is merely
    // held in memory. A missing key reads as -1, which a usage total cannot be.
    float StoredTime(const std::string& key) {
        ReopenStore();
        return PlayerPrefs::GetFloat(key, -1);
    }
};

TEST_F(GameManagerTest, CreationGathersTheServicesOfItsOwnObject) {
    SetNickname("Mei");
    EXPECT_EQ(GameManager::Instance(), nullptr);
    GameManager* gm = LoadMap(MAP_WITH_SERVICES);
    ASSERT_NE(gm, nullptr);
    GameObject& obj = gm->gameObject();
    // The persistent scene is what lets the manager and its services outlive the change from one
    // scene to the next.
    EXPECT_EQ(obj.scene(), SceneManager::PersistentScene());
    EXPECT_EQ(gm->CurrentNickname(), "Mei");
    ASSERT_NE(gm->Progress(), nullptr);
    EXPECT_TRUE(gm->Progress()->IsLevelUnlocked(1));

    // The authored loader is taken, not doubled, and keeps its settings.
    EXPECT_EQ(obj.GetComponents<SceneLoader>().size(), 1u);
    ASSERT_EQ(gm->SceneLoader(), obj.GetComponent<SceneLoader>());
    EXPECT_EQ(gm->SceneLoader()->fadeDuration, 0.5f);

    ASSERT_NE(gm->Tts(), nullptr);
    EXPECT_EQ(gm->Tts(), obj.GetComponent<TtsRouter>());
    EXPECT_EQ(gm->Tts()->VolcTts(), obj.GetComponent<VolcengineTtsManager>());
    EXPECT_EQ(gm->Tts()->NativeTts(), obj.Find("NativeSpeech")->GetComponent<TtsManager>());
    EXPECT_EQ(gm->DeepSeek(), obj.GetComponent<DeepSeekChatManager>());
    EXPECT_EQ(gm->Sound(), obj.GetComponent<SoundManager>());
    EXPECT_NE(gm->DeepSeek(), nullptr);
    EXPECT_NE(gm->Sound(), nullptr);
}

TEST_F(GameManagerTest, MissingServicesAreAddedExceptTheCloudSpeechClient) {
    GameManager* gm = LoadMap(MAP_BARE);
    ASSERT_NE(gm, nullptr);
    GameObject& obj = gm->gameObject();
    EXPECT_NE(gm->SceneLoader(), nullptr);
    ASSERT_NE(gm->Tts(), nullptr);
    // The router itself is added, but with neither speech client behind it, so code that uses the
    // router's clients has to expect null.
    EXPECT_EQ(gm->Tts()->VolcTts(), nullptr);
    EXPECT_EQ(gm->Tts()->NativeTts(), nullptr);
    EXPECT_EQ(obj.GetComponent<VolcengineTtsManager>(), nullptr);
    EXPECT_NE(gm->DeepSeek(), nullptr);
    EXPECT_NE(gm->Sound(), nullptr);
    EXPECT_EQ(gm->CurrentNickname(), "");
    // An added loader made its overlay at once.
    EXPECT_NE(obj.Find("FadeCanvas"), nullptr);
}

TEST_F(GameManagerTest, TheRecognizerIsTheOneOnItsObjectOrAnActiveDescendantWhenAsked) {
    // Each managerObject continues the JSON right after the GameManager component, so it must
    // close the components array itself. The row "none" is just a closing bracket; the row "on its
    // own object" adds a second component before the bracket.
    struct Case {
        const char* name;
        std::string managerObject;         // the JSON of the manager's object after its components
        // Three answers in one field: no value means no recognizer is expected, an empty string
        // means the manager's own object, and other text is a path such as A/Ears.
        std::optional<std::string> holder; // the path below the manager's object ("" for itself)
    };
    const std::string asr = R"({"type": "VolcengineAsrManager"})";
    const Case cases[] = {
        {"on its own object", R"(, {"type": "VolcengineAsrManager"}])", ""},
        {"on a child", R"(], "children": [{"name": "Ears", "components": [)" + asr + "]}]", "Ears"},
        {"on a grandchild",
         R"(], "children": [{"name": "A", "children": [{"name": "Ears", "components": [)" + asr + "]}]}]",
         "A/Ears"},
        {"the first of two",
         R"(], "children": [{"name": "Ears", "components": [)" + asr +
             R"(]}, {"name": "More", "components": [)" + asr + "]}]",
         "Ears"},
        {"only on an inactive child",
         R"(], "children": [{"name": "Ears", "active": false, "components": [)" + asr + "]}]", std::nullopt},
        {"none", "]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager outlives scene loads. Without a reset the next row's copy would be removed,
        // and the first row's manager would answer for every row.
        Reset();
        const std::string json = R"({"name": "LevelSelectionScene", "objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"})" +
                                 c.managerObject + "}]}";
        GameManager* gm = LoadMap(json.c_str());
        ASSERT_NE(gm, nullptr);
        SpeechRecognizer* expected = nullptr;
        if (c.holder) {
            GameObject* holder = c.holder->empty() ? &gm->gameObject() : gm->gameObject().Find(*c.holder);
            ASSERT_NE(holder, nullptr);
            expected = holder->GetComponent<VolcengineAsrManager>();
        }
        EXPECT_EQ(gm->Recognizer(), expected);
        // The static shortcut must give the same answer as the getter, including null when a
        // manager exists but has no recognizer.
        EXPECT_EQ(GameManager::Service(&GameManager::Recognizer), expected);
    }

    // Looked up when asked: one placed after the manager's creation counts, one destroyed does not.
    GameManager* gm = GameManager::Instance();
    // Relies on the last row leaving a manager without an active recognizer; otherwise the lookup
    // could answer with that one and not with the late one.
    auto* late = GameObject::Create("Late", &gm->gameObject())->AddComponent<VolcengineAsrManager>();
    EXPECT_EQ(gm->Recognizer(), late);
    GameObject::Destroy(late);
    // The lookup is repeated after a frame has passed, by which time the destroyed component must
    // no longer be found.
    Frames(1);
    EXPECT_EQ(gm->Recognizer(), nullptr);
}

TEST_F(GameManagerTest, AServiceIsNullWithoutAManager) {
    // Service takes a pointer to one of the manager's getters and gives null when there is no
    // instance to call it on, so callers need no check of their own for a missing manager.
    EXPECT_EQ(GameManager::Service(&GameManager::Tts), nullptr);
    EXPECT_EQ(GameManager::Service(&GameManager::Progress), nullptr);
    EXPECT_EQ(GameManager::Service(&GameManager::DeepSeek), nullptr);
    EXPECT_EQ(GameManager::Service(&GameManager::Recognizer), nullptr);

    GameManager* gm = LoadMap(MAP_WITH_SERVICES);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(GameManager::Service(&GameManager::Tts), gm->Tts());
    EXPECT_EQ(GameManager::Service(&GameManager::Progress), gm->Progress());
    EXPECT_EQ(GameManager::Service(&GameManager::Sound), gm->Sound());
    EXPECT_EQ(GameManager::Service(&GameManager::SceneLoader), gm->SceneLoader());
    EXPECT_NE(GameManager::Service(&GameManager::DeepSeek), nullptr);

    // A manager whose object has gone counts as none.
    GameObject::Destroy(&gm->gameObject());
    Frames(1);
    EXPECT_EQ(GameManager::Service(&GameManager::Tts), nullptr);
    EXPECT_EQ(GameManager::Service(&GameManager::Progress), nullptr);
}

TEST_F(GameManagerTest, ASecondManagerRemovesItsOwnObjectAndInstanceStays) {
    // This pointer is compared again after the second load, so it has to stay valid: the newcomer
    // gives way, not the manager already in place.
    GameManager* first = LoadMap(MAP_BARE);
    ASSERT_NE(first, nullptr);
    Frames(2);

    // Every return to the map brings the scene's own copy, with whatever else sits on it.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "LevelSelectionScene", "objects": [
        {"name": "GameManager", "components": [{"type": "Witness"}, {"type": "GameManager"}]},
        {"name": "Map"}]})"));
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_FALSE(Witness::last) << "the copy's object, with every component on it, is destroyed";
    EXPECT_EQ(SceneManager::ActiveScene()->FindRoot("GameManager"), nullptr);
    // Only the copy's own object is removed. The rest of the newly loaded scene must stay, or the
    // map would come up empty.
    EXPECT_NE(SceneManager::ActiveScene()->FindRoot("Map"), nullptr);
    Frames(2);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_TRUE(first->IsAlive());
    // One root object: the copy was not left behind in the persistent scene beside the first
    // manager.
    EXPECT_EQ(SceneManager::PersistentScene()->RootObjects().size(), 1u);
}

TEST_F(GameManagerTest, PerNicknameKeysAreJoinedAsTheyStand) {
    struct Case {
        std::string nickname;
        std::string prefix; // of every per-nickname key
    };
    // The prefix is user_, the nickname and a slash, or nothing at all for an empty nickname.
    // Nothing is trimmed, escaped or recognised as a prefix already there: the nickname user_x/
    // gives user_user_x//, and the spaces around Mei stay in the key. Changing this rule would cut
    // learners off from totals and progress stored under their present keys.
    const std::vector<Case> cases = {
        {"", ""},
        {"Mei", "user_Mei/"},
        {"林阿姨", "user_林阿姨/"},
        {" Mei ", "user_ Mei /"},
        {"a/b", "user_a/b/"},
        {"user_x/", "user_user_x//"},
        {"'; DROP TABLE kv; --", "user_'; DROP TABLE kv; --/"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("nickname '" + c.nickname + "'");
        Application::ResetForTests();
        // Has to come before SetNickname, since it would wipe the nickname along with the keys of
        // the row before.
        PlayerPrefs::DeleteAll();
        SetNickname(c.nickname);
        GameManager* gm = LoadMap();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->CurrentNickname(), c.nickname);
        // Two frames of 0.25 s make 0.5 s. Binary floats hold these values exactly, so the tests
        // of the clock can compare with plain equality.
        Frames(2, 0.25f);
        gm->SaveTotalTime();
        ReopenStore();
        EXPECT_EQ(PlayerPrefs::GetFloat(c.prefix + "app_total_time", -1), 0.5f);
        EXPECT_TRUE(PlayerPrefs::HasKey(c.prefix + "tessaryn_progress"));
    }
}

TEST_F(GameManagerTest, TheNicknameIsReadOnceAtCreation) {
    SetNickname("Mei");
    GameManager* gm = LoadMap();
    // The nickname changes while the manager lives. Time already being counted for Mei must not
    // end up under Lin's key.
    SetNickname("Lin");
    Frames(2, 0.25f);
    gm->SaveTotalTime();
    EXPECT_EQ(gm->CurrentNickname(), "Mei");
    EXPECT_EQ(StoredTime("user_Mei/app_total_time"), 0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("user_Lin/app_total_time"));
}

TEST_F(GameManagerTest, PauseAndFocusLossInOneFrameCountOnce) {
    SetNickname("Mei");
    // Stored before the manager is created, so the count starts from 100: four frames of 0.25 s
    // then make 101.
    PlayerPrefs::SetFloat("user_Mei/app_total_time", 100);
    PlayerPrefs::Save();
    GameManager* gm = LoadMap();
    Frames(4, 0.25f);
    EXPECT_EQ(gm->TotalUsageTime(), 101.0f);

    // Both notices save, and both arrive with no frame between them. The second must find no time
    // left to add; counting the same second twice would store 102.
    Application::NotifyPause(true);
    Application::NotifyFocus(false);
    EXPECT_EQ(StoredTime("user_Mei/app_total_time"), 101.0f);
    EXPECT_EQ(gm->TotalUsageTime(), 101.0f);

    // Coming back writes nothing; the next loss counts from the last save.
    Frames(2, 0.25f);
    Application::NotifyPause(false);
    Application::NotifyFocus(true);
    EXPECT_EQ(StoredTime("user_Mei/app_total_time"), 101.0f);
    // The two frames stepped before the return count as well: 101 + 0.5 = 101.5. The stored value
    // stays at 101 until the quit notice saves the difference.
    EXPECT_EQ(gm->TotalUsageTime(), 101.5f);
    Application::NotifyQuit();
    EXPECT_EQ(StoredTime("user_Mei/app_total_time"), 101.5f);
}

TEST_F(GameManagerTest, StopTwiceSavesOnceAndNothingIsWrittenAfterIt) {
    SetNickname("Mei");
    GameManager* gm = LoadMap();
    Frames(4, 0.25f);
    // Stopping saves what has run so far, 4 × 0.25 = 1 s, with no separate call to
    // SaveTotalTime().
    gm->StopTotalTime();
    EXPECT_EQ(StoredTime("user_Mei/app_total_time"), 1.0f);

    Frames(4, 0.25f);
    EXPECT_EQ(gm->TotalUsageTime(), 1.0f) << "frozen once stopped";
    // Goes through the ways to save one after the other: a second stop, a direct save, pause, loss
    // of focus and quit. Another second of frames has passed by now, so one that still counted
    // would store 2.
    gm->StopTotalTime();
    gm->SaveTotalTime();
    Application::NotifyPause(true);
    Application::NotifyFocus(false);
    Application::NotifyQuit();
    // Must be read before StoredTime() is called, because that reopens the store and a value held
    // only in memory could no longer be seen.
    EXPECT_EQ(PlayerPrefs::GetFloat("user_Mei/app_total_time", -1), 1.0f)
        << "nothing written in memory either";
    EXPECT_EQ(StoredTime("user_Mei/app_total_time"), 1.0f);
    Frames(4, 0.25f);
    EXPECT_EQ(gm->TotalUsageTime(), 1.0f);

    // The stop is not stored: the next run counts again from the stored total.
    Application::ResetForTests();
    GameManager* next = LoadMap();
    ASSERT_NE(next, nullptr);
    Frames(2, 0.25f);
    // The stored 1.0 s plus two frames of 0.25 s. The nickname is still in the settings, so the
    // new manager finds the same key.
    EXPECT_EQ(next->TotalUsageTime(), 1.5f);
}

TEST_F(GameManagerTest, AFrameWithoutElapsedTimeWritesNothing) {
    GameManager* gm = LoadMap();
    // No frame has been stepped since the load, so there is no time to add. The key must be absent
    // altogether, not present with a zero. No nickname is set, hence the key without a prefix.
    gm->SaveTotalTime();
    Application::NotifyPause(true);
    ReopenStore();
    EXPECT_FALSE(PlayerPrefs::HasKey("app_total_time"));
}

TEST_F(GameManagerTest, FormatTimeMMSSFF) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Minutes are the largest unit and do not wrap at 60, so 3600 s reads 60:00 and 600000 s reads
    // 10000:00. Negative times read as zero. The value is rounded to hundredths before it is
    // split: 0.995 s becomes 100 hundredths and so 1 second, and 3599.996 s becomes 3600 s.
    // Rounding only the fraction after the split would print a fraction of 100.
    const Case cases[] = {
        {0, "00:00.00"},
        {-5, "00:00.00"},
        {-0.001f, "00:00.00"},
        {3600, "60:00.00"},
        {75.25f, "01:15.25"},
        {0.125f, "00:00.13"}, // 12.5 rounds away from zero
        {6000, "100:00.00"},
        {59.5f, "00:59.50"},
        {61.01f, "01:01.01"},
        {0.994f, "00:00.99"},
        // Fractions of 0.995 and above carry into the next second, and on into the minute.
        {0.995f, "00:01.00"},
        {119.99999f, "02:00.00"},
        {3599.996f, "60:00.00"},
        {600000, "10000:00.00"},
    };
    for (auto& c : cases)
        EXPECT_EQ(GameManager::FormatTimeMMSSFF(c.seconds), c.text) << c.seconds;
}

TEST_F(GameManagerTest, AllLevelsCompletedAsksLevelsOneToFour) {
    // Builds one stored progress record. Each is marked unlocked, so that completed is the only
    // flag that differs between the rows.
    auto rec = [](int id, bool done) {
        return "{\"id\":" + std::to_string(id) + ",\"completed\":" + (done ? "true" : "false") +
               ",\"unlocked\":true}";
    };
    struct Case {
        const char* name;
        std::string stored;
        bool expected;
    };
    // Level 5 is the trophy and has no say: completed alone it is not enough, and unfinished or
    // missing it does no harm. A level from 1 to 4 without a record counts as not completed.
    const std::vector<Case> cases = {
        {"fresh", "", false},
        {"1 to 4 done, trophy not",
         "[" + rec(1, true) + "," + rec(2, true) + "," + rec(3, true) + "," + rec(4, true) + "," +
             rec(5, false) + "]",
         true},
        {"1 to 4 done, no trophy record",
         "[" + rec(1, true) + "," + rec(2, true) + "," + rec(3, true) + "," + rec(4, true) + "]", true},
        {"3 not done",
         "[" + rec(1, true) + "," + rec(2, true) + "," + rec(3, false) + "," + rec(4, true) + "]", false},
        {"4 missing", "[" + rec(1, true) + "," + rec(2, true) + "," + rec(3, true) + "]", false},
        {"only the trophy", "[" + rec(5, true) + "]", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application::ResetForTests();
        PlayerPrefs::DeleteAll();
        // Written before the manager is created, so that it finds the progress in place. DeleteAll
        // has removed the nickname too, so the key has no prefix. An empty string leaves the key
        // unset, as for a new learner.
        if (!c.stored.empty()) PlayerPrefs::SetString("tessaryn_progress", c.stored);
        GameManager* gm = LoadMap();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->AllLevelsCompleted(), c.expected);
    }
}

TEST_F(GameManagerTest, FrameRateIsFixedOnceTheFirstSceneHasLoaded) {
    // Checks the starting value first; if it were 60 already, the check after the load would prove
    // nothing.
    EXPECT_NE(Application::TargetFrameRate(), 60);
    // The scene has no objects and so no manager, which shows that the frame rate does not depend
    // on one being created.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "LogInScene", "objects": []})"));
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Application::VSyncCount(), 0);
}

} // namespace
