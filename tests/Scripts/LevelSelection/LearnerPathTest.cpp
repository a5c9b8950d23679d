// The game as shipped, played as a new learner would with taps at the elements' places and a
// stepped clock: log in, the map, a locked node, the preview, level 1 and back, the sound switch;
// then a second start of the game on the same settings file. Also the map after level 1 is done
// (loaded from the store) and after all four (the trophy opens the review, the clock stops).
// The run draws the log-in scene and the map headless into the build tree's screenshots folder.
#include "Audio/SoundManager.h"
#include "Core/GameManager.h"
#include "LevelSelection/LevelSelectionManager.h"

#include "engine/ui/InputField.h"
#include "tests/Scripts/LevelSelection/MapTestScene.h"
#include "tests/support/Screenshot.h"

#include <filesystem>

using namespace engine;
using maptest::Marks;

namespace {

constexpr const char* NODES = "Canvas/Map/LevelNodes/";
constexpr const char* TIME_PREFIX = "<color=#CAC9C9>Time Cost:</color> ";

class LearnerPathTest : public testsupport::GameSceneTest {
protected:
    static Marks MarksOf(const std::string& node) {
        return maptest::MarksOf(*Find(NODES + node), "Complete", "Arrow", "Number");
    }
    static std::string TimeLabel() { return Get<Label>("Canvas/Map/TopBar/TimeCost")->text; }
    static bool PreviewShown() { return Find("Canvas/Map/PreviewPanel")->activeSelf(); }
    static void Screenshot(const std::string& name) { testsupport::Screenshot(name); }
    void CompleteLevels(int upTo) {
        for (int id = 1; id <= upTo; ++id)
            GameManager::Instance()->Progress()->CompleteLevel(id);
    }
    // An element's rectangle on the screen: lower-left and upper-right corners.
    static std::pair<Vector2, Vector2> ScreenRect(const std::string& path) {
        auto c = RectTransform::Of(*Find(path))->WorldCorners();
        return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
    }
    static bool Overlap(const std::pair<Vector2, Vector2>& a, const std::pair<Vector2, Vector2>& b) {
        return a.first.x < b.second.x && b.first.x < a.second.x && a.first.y < b.second.y &&
               b.first.y < a.second.y;
    }
};

TEST_F(LearnerPathTest, ANewLearnerPlaysAndFindsEverythingKeptAtTheNextStart) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("LogInScene"));
    // The first scene has loaded: the frame rate is fixed before its first frame.
    EXPECT_EQ(Application::VSyncCount(), 0);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    Frames(1);
    EXPECT_EQ(Get<InputField>("Canvas/Card/NicknameInput")->text(), "");
    Screenshot("login.png");
    LogIn("  小明 ", "login_typed.png");

    // The map: the nickname, the usage time, level 1 open and the rest locked.
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->CurrentNickname(), "小明");
    EXPECT_EQ(Get<Label>("Canvas/Map/TopBar/Name")->text, "小明");
    EXPECT_EQ(TimeLabel(), TIME_PREFIX + GameManager::FormatTimeMMSSFF(gm->TotalUsageTime()));
    EXPECT_EQ(MarksOf("Node1"), (Marks{false, true, true}));
    for (const char* locked : {"Node2", "Node3", "Node4", "NodeTrophy"}) {
        SCOPED_TRACE(locked);
        EXPECT_EQ(MarksOf(locked), (Marks{false, false, true}));
    }
    Screenshot("map.png");

    TapOn(std::string(NODES) + "Node3");
    EXPECT_EQ(maptest::ToastTexts(),
              (std::vector<std::string>{"Locked. Complete the prerequisite level(s) first."}));
    EXPECT_FALSE(PreviewShown());

    TapOn(std::string(NODES) + "Node1");
    ASSERT_TRUE(PreviewShown());
    EXPECT_EQ(Get<Label>("Canvas/Map/PreviewPanel/Title")->text, "第一关：她穿什么？");
    EXPECT_EQ(Get<Label>("Canvas/Map/PreviewPanel/NumberBadge/Number")->text, "1");
    Screenshot("map_preview.png");

    TapOn("Canvas/Map/PreviewPanel/StartButton");
    ASSERT_TRUE(StepUntilScene("Level1Scene"));
    Frames(30);
    // The beginner guide is up: only the first card's hint button, in its hole, takes a tap.
    TapOn("Canvas/BackButton");
    Frames(30);
    EXPECT_EQ(ActiveSceneName(), "Level1Scene");
    TapOn("Canvas/SentenceBuilder/WordBankContainer/WordCard/TopExpandButton/Image");
    Frames(30);
    TapOn("Canvas/BackButton");
    ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
    Frames(30);
    EXPECT_EQ(GameManager::Instance(), gm) << "the first manager stays the hub";

    TapOn("Canvas/Map/FuncBtns/SoundBtn");
    EXPECT_FALSE(gm->Sound()->SoundEnabled());
    EXPECT_EQ(maptest::ToastTexts().back(), "Sound Off");
    EXPECT_EQ(AudioListener::volume(), 0);

    Frames(600); // ten more seconds on the map, then the learner closes the game
    const float playedFor = gm->TotalUsageTime();
    EXPECT_GT(playedFor, 10);
    Relaunch();
    EXPECT_EQ(GameManager::Instance(), nullptr);

    // The next start: the nickname in the field, the switch off, the time counted on.
    ASSERT_TRUE(SceneManager::LoadSceneNow("LogInScene"));
    Frames(1);
    EXPECT_EQ(Get<InputField>("Canvas/Card/NicknameInput")->text(), "小明");
    TapOn("Canvas/Card/LogInButton");
    Frames(1);
    ASSERT_EQ(ActiveSceneName(), "LevelSelectionScene");
    gm = GameManager::Instance();
    EXPECT_EQ(gm->CurrentNickname(), "小明");
    EXPECT_FALSE(gm->Sound()->SoundEnabled());
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(Get<Image>("Canvas/Map/FuncBtns/SoundBtn")->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_GE(gm->TotalUsageTime(), playedFor);
    EXPECT_EQ(TimeLabel(), TIME_PREFIX + GameManager::FormatTimeMMSSFF(gm->TotalUsageTime()));
    EXPECT_EQ(TimeLabel().substr(std::string(TIME_PREFIX).size(), 4), "00:1") << TimeLabel();
}

TEST_F(LearnerPathTest, AfterLevel1TheMapShowsItFinishedAndLevel2Open) {
    LogIn("Mei");
    CompleteLevels(1); // as level 1's summary does
    Relaunch();

    LogIn();
    const struct {
        const char* node;
        Marks marks;
    } expected[] = {{"Node1", {true, false, false}},
                    {"Node2", {false, true, true}},
                    {"Node3", {false, false, true}},
                    {"Node4", {false, false, true}},
                    {"NodeTrophy", {false, false, true}}};
    for (auto& e : expected) {
        SCOPED_TRACE(e.node);
        EXPECT_EQ(MarksOf(e.node), e.marks);
    }
    Screenshot("map_after_level1.png");

    TapOn(std::string(NODES) + "Node4");
    EXPECT_EQ(maptest::ToastTexts().size(), 1u);
    TapOn(std::string(NODES) + "Node1");
    EXPECT_TRUE(PreviewShown()) << "a finished level can be played again";
    Tap({640, 300}); // between the preview and the path: a tap beside the preview closes it
    EXPECT_FALSE(PreviewShown());
    TapOn(std::string(NODES) + "Node2");
    ASSERT_TRUE(PreviewShown());
    EXPECT_EQ(Get<Label>("Canvas/Map/PreviewPanel/Title")->text, "第二关：给林阿姨穿衣服");
    TapOn("Canvas/Map/PreviewPanel/StartButton");
    EXPECT_TRUE(StepUntilScene("Level2Scene"));
}

// With a preview open every other node stays in reach: a press on it closes this preview and
// opens the node's own, whichever two nodes they are. The panel covers no node, caption or arrow,
// nor the top bar and the function buttons.
TEST_F(LearnerPathTest, WithAPreviewOpenEveryOtherNodeOpensItsOwn) {
    LogIn("Mei");
    CompleteLevels(3); // levels 1 to 4 open, level 4 with its arrow
    Relaunch();
    LogIn();
    const std::vector<std::string> nodes = {"Node1", "Node2", "Node3", "Node4"};
    auto* map = Get<LevelSelectionManager>("Canvas/Map");
    TapOn(std::string(NODES) + "Node1");
    ASSERT_TRUE(PreviewShown());
    const auto panel = ScreenRect("Canvas/Map/PreviewPanel");
    for (const std::string& part : {"", "/Caption", "/Arrow"})
        for (const std::string& node : {"Node1", "Node2", "Node3", "Node4", "NodeTrophy"})
            EXPECT_FALSE(Overlap(panel, ScreenRect(NODES + node + part))) << node << part;
    EXPECT_FALSE(Overlap(panel, ScreenRect("Canvas/Map/TopBar")));
    EXPECT_FALSE(Overlap(panel, ScreenRect("Canvas/Map/FuncBtns")));

    for (size_t from = 0; from < nodes.size(); ++from)
        for (size_t to = 0; to < nodes.size(); ++to) {
            if (to == from) continue;
            SCOPED_TRACE(nodes[from] + " then " + nodes[to]);
            TapOn(NODES + nodes[from]);
            ASSERT_EQ(map->SelectedLevelId(), static_cast<int>(from) + 1);
            TapOn(NODES + nodes[to]);
            EXPECT_TRUE(PreviewShown());
            ASSERT_EQ(map->SelectedLevelId(), static_cast<int>(to) + 1);
            EXPECT_EQ(Get<Label>("Canvas/Map/PreviewPanel/Title")->text, map->SelectedLevel()->name);
            EXPECT_EQ(Get<Label>("Canvas/Map/PreviewPanel/NumberBadge/Number")->text, std::to_string(to + 1));
        }
    TapOn(std::string(NODES) + "Node3");
    Screenshot("map_preview_level3.png");
    TapOn("Canvas/Map/PreviewPanel/StartButton");
    EXPECT_TRUE(StepUntilScene("Level3Scene"));
}

TEST_F(LearnerPathTest, WithAllFourLevelsDoneTheTrophyOpensTheReviewAndTheClockStops) {
    LogIn("Mei");
    CompleteLevels(4);
    Frames(120);
    Relaunch();

    LogIn();
    EXPECT_EQ(MarksOf("NodeTrophy"), (Marks{false, true, true}));
    for (const char* done : {"Node1", "Node2", "Node3", "Node4"})
        EXPECT_EQ(MarksOf(done), (Marks{true, false, false}));
    const std::string shown = TimeLabel();
    const float stored = PlayerPrefs::GetFloat("user_Mei/app_total_time");
    EXPECT_GT(stored, 2);
    Screenshot("map_all_done.png");

    TapOn(std::string(NODES) + "NodeTrophy");
    ASSERT_TRUE(PreviewShown());
    TapOn("Canvas/Map/PreviewPanel/StartButton");
    ASSERT_TRUE(StepUntilScene("ResultScene"));
    Frames(600);
    Application::NotifyPause(true);
    Application::NotifyFocus(false);
    TapOn("Canvas/Top Bar/BackButton");
    ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
    Frames(1);
    EXPECT_EQ(TimeLabel(), shown) << "the clock stopped for the rest of the run";
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetFloat("user_Mei/app_total_time"), stored) << "nothing added after the stop";
}

} // namespace
