// The map on a scene of the tests' own: which entry a node previews (with a bounds check), what
// the start button opens (the node's own level, never a locked one), the preview closing on
// presses outside it, the function buttons and the usage-time label.
#include "LevelSelection/LevelSelectionManager.h"

#include "Audio/SoundManager.h"
#include "Core/GameManager.h"

#include "engine/audio/AudioSystem.h"
#include "tests/Scripts/LevelSelection/MapTestScene.h"

using namespace engine;
using maptest::Marks;

namespace {

class LevelSelectionManagerTest : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        UseOwnContent();
        WriteContent("assets/map.json", maptest::FULL_CONFIG);
        for (const char* name : {"Level1Scene", "Level2Scene", "Level3Scene", "Level4Scene", "ResultScene"})
            WriteContent(std::string("scenes/") + name + ".json", maptest::PlainScene(name));
    }
    // Loads the map as a return to it would: the scene's own game-manager copy goes, the first stays.
    void LoadMap(const maptest::MapOptions& options = {}) {
        WriteContent("scenes/LevelSelectionScene.json", maptest::MapScene(options));
        ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelectionScene"));
        Frames(1);
        map = Get<LevelSelectionManager>("Canvas/Map");
        ASSERT_NE(map, nullptr);
    }
    GameObject* Preview() { return Find("Canvas/Map/Preview"); }
    bool PreviewShown() { return Preview()->activeSelf(); }
    void CompleteLevels(int upTo) {
        for (int id = 1; id <= upTo; ++id)
            GameManager::Instance()->Progress()->CompleteLevel(id);
    }
    // Taps the start button and lets any scene change run to its end.
    std::string Start() {
        TapOn("Canvas/Map/Preview/Start");
        Frames(30);
        return ActiveSceneName();
    }

    LevelSelectionManager* map = nullptr;
    LogCapture log;
};

TEST_F(LevelSelectionManagerTest, NodesShowTheStoredProgress) {
    LoadMap();
    CompleteLevels(1);
    LoadMap();
    struct Case {
        const char* node;
        Marks marks;
        bool tappable;
    };
    const Case afterLevel1[] = {{"Node1", {true, false, false}, true},
                                {"Node2", {false, true, true}, true},
                                {"Node3", {false, false, true}, false},
                                {"Node4", {false, false, true}, false},
                                {"NodeTrophy", {false, false, true}, false}};
    for (const Case& c : afterLevel1) {
        SCOPED_TRACE(c.node);
        GameObject* go = Find(std::string("Canvas/Map/LevelNodes/") + c.node);
        EXPECT_EQ(maptest::MarksOf(*go), c.marks);
        EXPECT_EQ(go->GetComponent<LevelNode>()->IsInteractable(), c.tappable);
    }
    // Set up by the ids their names give (every node's own setting is 0).
    std::vector<int> ids;
    for (auto& node : map->LevelNodes())
        ids.push_back(node->LevelId());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));

    CompleteLevels(4);
    LoadMap();
    EXPECT_EQ(maptest::MarksOf(*Find("Canvas/Map/LevelNodes/NodeTrophy")), (Marks{false, true, true}))
        << "nothing completes the trophy: it stays open";
}

TEST_F(LevelSelectionManagerTest, PressesInsideThePreviewKeepItAndPressesOutsideCloseIt) {
    LoadMap();
    CompleteLevels(1);
    LoadMap();
    struct Case {
        const char* where;
        Vector2 at;
        MouseButton button;
        bool staysOpen;
    };
    const Case cases[] = {
        {"panel", {400, 600}, MouseButton::Left, true},
        {"title text", {440, 660}, MouseButton::Left, true},
        {"start button", {960, 630}, MouseButton::Left, true},
        {"empty map", {640, 100}, MouseButton::Left, false},
        {"empty map, right button", {640, 100}, MouseButton::Right, false},
        {"empty map, middle button", {640, 100}, MouseButton::Middle, true},
        {"a locked node", {640, 260}, MouseButton::Left, false},
        {"the sound button", {1150, 680}, MouseButton::Left, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        map->OnNodeClicked(1);
        ASSERT_TRUE(PreviewShown());
        Press(c.at, c.button);
        EXPECT_EQ(PreviewShown(), c.staysOpen);
        EXPECT_EQ(map->SelectedLevel() != nullptr, c.staysOpen);
        Release({5, 5}, c.button); // released elsewhere: no click completes
        EXPECT_EQ(ActiveSceneName(), "LevelSelectionScene");
    }

    // A press on another open node closes this preview, and its click opens that node's own.
    map->OnNodeClicked(1);
    TapOn("Canvas/Map/LevelNodes/Node2");
    ASSERT_TRUE(PreviewShown());
    EXPECT_EQ(map->SelectedLevelId(), 2);
    EXPECT_EQ(Get<Label>("Canvas/Map/Preview/Title")->text, "第二关");
    EXPECT_EQ(Get<Label>("Canvas/Map/Preview/Pinyin")->text, "dì èr guān");
    EXPECT_EQ(Get<Label>("Canvas/Map/Preview/Description")->text, "二");
    EXPECT_EQ(Get<Label>("Canvas/Map/Preview/DescriptionEn")->text, "Two");
    EXPECT_EQ(Get<Label>("Canvas/Map/Preview/Number")->text, "2");
}

TEST_F(LevelSelectionManagerTest, EntriesAreLookedUpWithABoundsCheck) {
    // A short map asset: two entries for five nodes.
    WriteContent("assets/short.json", R"({"type": "LevelSelectionConfigSO", "levels": [
        {"id": 1, "name": "第一关"}, {"id": 2, "name": "第二关"}]})");
    struct Case {
        const char* what;
        maptest::MapOptions options;
        std::vector<int> ids;
    };
    const Case cases[] = {{"short config", {"assets/short.json"}, {0, -1, 3, 5, 6}},
                          {"no config", {""}, {0, 1, 2, 5}},
                          {"full config", {}, {0, -1, 6, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadMap(c.options);
        CompleteLevels(5); // everything unlocked: only the lookup can refuse
        for (int id : c.ids) {
            SCOPED_TRACE(id);
            log.Clear();
            map->OnNodeClicked(id);
            EXPECT_TRUE(log.Contains(LogLevel::Error,
                                     "[LevelSelection] No map entry for level " + std::to_string(id)));
            EXPECT_FALSE(PreviewShown());
            EXPECT_EQ(map->SelectedLevel(), nullptr);
            TapOn("Canvas/Map/Preview/Start");
            Frames(10);
            EXPECT_EQ(ActiveSceneName(), "LevelSelectionScene") << "nothing opens";
        }
        Application::ResetForTests();
        PlayerPrefs::DeleteAll();
    }
    // A node without an entry is reported when the map sets it up.
    log.Clear();
    LoadMap({"assets/short.json"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LevelSelection] No map entry for level 5 (2 entries)"));
}

TEST_F(LevelSelectionManagerTest, StartOpensTheNodesOwnLevelAndNeverALockedOne) {
    // The entry of level 1 carries the id of level 3, which is locked.
    WriteContent("assets/mixed.json", R"({"type": "LevelSelectionConfigSO", "levels": [
        {"id": 3, "name": "第一关"}, {"id": 2, "name": "第二关"}, {"id": 1, "name": "第三关"},
        {"id": 4, "name": "第四关"}, {"id": 5, "name": "奖杯"}]})");
    LoadMap({"assets/mixed.json"});
    TapOn("Canvas/Map/LevelNodes/Node1");
    ASSERT_TRUE(PreviewShown());
    EXPECT_EQ(Get<Label>("Canvas/Map/Preview/Number")->text, "1") << "the number of the level that opens";
    EXPECT_EQ(Start(), "Level1Scene");

    // A locked level previews nothing, so its start cannot run either.
    LoadMap({"assets/mixed.json"});
    log.Clear();
    map->OnNodeClicked(3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[LevelSelection] Level 3 is locked"));
    EXPECT_FALSE(PreviewShown());
    EXPECT_EQ(Start(), "LevelSelectionScene");

    // With levels 1 to 4 done the trophy's start opens the vocabulary review.
    LoadMap();
    CompleteLevels(4);
    LoadMap();
    TapOn("Canvas/Map/LevelNodes/NodeTrophy");
    EXPECT_EQ(map->SelectedLevelId(), 5);
    EXPECT_EQ(Start(), "ResultScene");
}

TEST_F(LevelSelectionManagerTest, WithoutAGameManagerNothingOpens) {
    WriteContent("scenes/Bare.json", maptest::MapScene());
    std::string scene = maptest::MapScene();
    // The same map without its game-manager object.
    scene.replace(scene.find(R"({"name": "GameManager")"),
                  scene.find(R"({"name": "Canvas")") - scene.find(R"({"name": "GameManager")"), "");
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(scene));
    Frames(1);
    map = Get<LevelSelectionManager>("Canvas/Map");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LevelSelection] No GameManager"));
    EXPECT_EQ(Get<Label>("Canvas/Map/Name")->text, "Authored");
    for (auto& node : map->LevelNodes())
        EXPECT_FALSE(node->IsInteractable());
    map->OnNodeClicked(1);
    EXPECT_FALSE(PreviewShown());
    TapOn("Canvas/Map/FuncBtns/SoundBtn");
    EXPECT_TRUE(maptest::ToastTexts().empty());
}

TEST_F(LevelSelectionManagerTest, TheSoundButtonTogglesTintsStoresAndSaysSo) {
    PlayerPrefs::SetString("last_nickname", "Mei");
    LoadMap();
    Image* icon = Get<Image>("Canvas/Map/FuncBtns/SoundBtn");
    EXPECT_EQ(icon->color, (Color{1, 1, 1, 1}));
    struct Step {
        const char* toast;
        Color tint;
        int stored;
        float volume;
    };
    for (Step s : {Step{"Sound Off", {0.5f, 0.5f, 0.5f, 1}, 0, 0}, Step{"Sound On", {1, 1, 1, 1}, 1, 1}}) {
        SCOPED_TRACE(s.toast);
        TapOn("Canvas/Map/FuncBtns/SoundBtn");
        EXPECT_EQ(maptest::ToastTexts().back(), s.toast);
        EXPECT_EQ(icon->color, s.tint);
        EXPECT_EQ(AudioListener::volume(), s.volume);
        PlayerPrefs::Close(); // what is on disk, not only in memory
        PlayerPrefs::Open(StoreFile());
        EXPECT_EQ(PlayerPrefs::GetInt("user_Mei/sound_enabled", -1), s.stored);
    }

    TapOn("Canvas/Map/FuncBtns/LanguageBtn");
    EXPECT_EQ(maptest::ToastTexts().back(), "Language feature not available");
    EXPECT_TRUE(GameManager::Instance()->Sound()->SoundEnabled()) << "the language button changes nothing";
}

TEST_F(LevelSelectionManagerTest, TheUsageTimeIsASnapshotThatStopsOnceAllLevelsAreDone) {
    PlayerPrefs::SetString("last_nickname", "Mei");
    PlayerPrefs::SetFloat("user_Mei/app_total_time", 75.25f);
    LoadMap();
    Label* time = Get<Label>("Canvas/Map/Time");
    EXPECT_EQ(Get<Label>("Canvas/Map/Name")->text, "Mei");
    const std::string shown = time->text;
    EXPECT_EQ(shown.rfind("<color=#CAC9C9>Time Cost:</color> 01:15.", 0), 0u) << shown;
    Frames(120);
    EXPECT_EQ(time->text, shown) << "written only when the map is enabled and in its first frame";

    // Levels 1 to 4 done: the clock stops and its time is saved; later maps show the same time.
    CompleteLevels(4);
    Frames(60);
    LoadMap();
    const std::string stopped = Get<Label>("Canvas/Map/Time")->text;
    const float saved = PlayerPrefs::GetFloat("user_Mei/app_total_time");
    EXPECT_GT(saved, 75.25f + 3);
    Frames(600);
    Application::NotifyPause(true);
    Application::NotifyQuit();
    EXPECT_EQ(PlayerPrefs::GetFloat("user_Mei/app_total_time"), saved) << "nothing added after the stop";
    LoadMap();
    EXPECT_EQ(Get<Label>("Canvas/Map/Time")->text, stopped);
}

TEST_F(LevelSelectionManagerTest, AMapWithoutNodesOrButtonsSaysSoAndStillWorks) {
    LoadMap({.nodes = false, .funcButtons = false});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LevelSelection] No level nodes found!"));
    EXPECT_TRUE(map->LevelNodes().empty());
    map->OnNodeClicked(1);
    EXPECT_TRUE(PreviewShown()) << "a node id can still be previewed from code";
    EXPECT_EQ(Start(), "Level1Scene");
}

} // namespace
