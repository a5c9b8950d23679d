// Level 4 as shipped (the texts and pictures its content fills in are placeholders in the scene, so
// what shows comes from the content), with the speech fake: the fork road (banner, place cards, the
// hospital's warning and its timers), the square set up anew at each entry, the people's dialogues (a wrong
// person keeps the square, a tap on another person restarts the runner, a choice advances one
// line), the way back that ends a dialogue for good, the summary and a go-next that completes the
// level and opens the review once; then the warnings and guards on scenes of the test's own.
#include "Level4/Level4Manager.h"
#include "Common/DialoguePanel.h"
#include "Common/Level3NPC.h"
#include "Common/SummaryPanelView.h"
#include "Core/GameManager.h"
#include "Core/ProgressManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "tests/support/InView.h"
#include "tests/support/LevelPlay.h"
#include "tests/support/SceneJson.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SpeechSceneTest.h"

using namespace engine;

namespace {

const char* LIN_FIRST = "你好！你是在找我吗？";
const char* PLACEHOLDER_PICTURE = "sprites/people/learner.png";
const char* LIN_LAST = "对，我就是林阿姨。谢谢你来找我！";

class Level4ManagerTest : public testsupport::SpeechSceneTest {
protected:
    // Level 4 as shipped, except that every text and picture the level's content fills in is a
    // placeholder in the scene: what the learner sees there can only have come from the content.
    void UseScenePlaceholders() {
        UseContentCopy();
        Json scene = ReadCopy("scenes/Level4Scene.json");
        std::vector<std::string> texts = {"Banner/Text", "TopOrnament/Title", "TopOrnament/BilingualTitle",
                                          "ForkRoad/Warning/Text", "ForkRoad/Warning/Pinyin"};
        std::vector<std::string> pictures = {"TopOrnament/BookIcon"};
        for (const char* place : {"ForkRoad/HospitalButton/", "ForkRoad/SquareButton/"}) {
            for (const char* part : {"Char", "Pinyin", "Eng"})
                texts.push_back(std::string(place) + part);
            pictures.push_back(std::string(place) + "Icon");
        }
        for (const char* person : {"WangNainai", "LiShushu", "LinAyi"})
            pictures.push_back(std::string("Square/People/") + person);
        for (const std::string& path : texts)
            testsupport::ComponentAt(scene, "Canvas/" + path, "Label")["text"] = "placeholder";
        for (const std::string& path : pictures)
            testsupport::ComponentAt(scene, "Canvas/" + path, "Image")["sprite"] = PLACEHOLDER_PICTURE;
        WriteCopy("scenes/Level4Scene.json", scene);
    }
    void OpenLevel(bool bilingual = false) {
        UseScenePlaceholders();
        ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelectionScene"));
        Frames(2);
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        gm->Progress()->SetIsBilingual(bilingual);
        gm->GoToLevel(4);
        ASSERT_TRUE(StepUntilScene("Level4Scene"));
        Frames(40); // the fade in
    }
    static std::string TextAt(const std::string& path) {
        auto* label = Get<Label>(path);
        return label ? label->text : "<none>";
    }
    static bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    Level4Manager* Manager() { return Get<Level4Manager>("Level4"); }
    DialoguePanel* Dialogue() { return Get<DialoguePanel>("Canvas/Dialogue"); }
    std::string ActiveNpc() {
        const Level4NPCData* npc = Manager()->ActiveNpc();
        return npc ? npc->npcId : "";
    }
    std::string CurrentLine() {
        DialogueLineView* view = Dialogue()->CurrentLineView();
        return view ? view->CurrentTextZh() : "";
    }
    // The answer buttons of the line on show.
    std::vector<Button*> ChoiceButtons() { return testsupport::AnswerButtons(Dialogue()); }
    bool DialogueRunning() { return Shown("Canvas/Dialogue") && Dialogue()->IsActive(); }
    AudioSource* Speech() { return GameManager::Instance()->gameObject().GetComponent<AudioSource>(); }
    void TapPerson(const std::string& name) { TapOn("Canvas/Square/People/" + name); }
    // Plays Aunt Lin's dialogue to its end through the first answer.
    void PlayLinToTheEnd() {
        TapPerson("LinAyi");
        ASSERT_TRUE(PumpUntil([&] { return !ChoiceButtons().empty(); }));
        Tap(CentreOf(ChoiceButtons().front()->gameObject()));
        ASSERT_TRUE(PumpUntil([&] { return Shown("Canvas/SummaryPanel"); }));
    }
    std::string StoredProgress() { return PlayerPrefs::GetString(ProgressManager::LEVELS_KEY); }
};

TEST_F(Level4ManagerTest, TheForkRoadShowsTheBannerThePlacesAndTheHospitalWarning) {
    OpenLevel();
    EXPECT_EQ(TextAt("Canvas/Banner/Text"), "第四关：找到林阿姨");
    EXPECT_TRUE(Shown("Canvas/Banner"));
    EXPECT_TRUE(Shown("Canvas/ForkRoad"));
    EXPECT_FALSE(Shown("Canvas/Square"));
    EXPECT_FALSE(Shown("Canvas/TopOrnament"));
    struct Place {
        const char* button;
        const char* chinese;
        const char* pinyin;
        const char* english;
        const char* icon;
    };
    for (const Place& p :
         {Place{"HospitalButton", "医院", "yī yuàn", "Hospital", "sprites/icons/hospital.png"},
          Place{"SquareButton", "广场", "guǎng chǎng", "Square", "sprites/icons/square.png"}}) {
        std::string at = std::string("Canvas/ForkRoad/") + p.button;
        EXPECT_EQ(TextAt(at + "/Char"), p.chinese);
        EXPECT_EQ(TextAt(at + "/Pinyin"), p.pinyin);
        EXPECT_EQ(TextAt(at + "/Eng"), p.english);
        EXPECT_EQ(Get<Image>(at + "/Icon")->sprite->ContentPath(), p.icon);
    }

    // Two presses a second apart: the warning goes 2.5 s after the first one.
    TapOn("Canvas/ForkRoad/HospitalButton");
    const float first = Time::time();
    EXPECT_TRUE(Shown("Canvas/ForkRoad/Warning"));
    EXPECT_EQ(TextAt("Canvas/ForkRoad/Warning/Text"), "林阿姨不在医院，去广场看看吧！");
    EXPECT_EQ(TextAt("Canvas/ForkRoad/Warning/Pinyin"), "Lín āyí bú zài yīyuàn, qù guǎngchǎng kànkan ba!");
    while (Time::time() < first + 1)
        Frames(1, 0.01f);
    TapOn("Canvas/ForkRoad/HospitalButton");
    while (Time::time() < first + 2.45f)
        Frames(1, 0.01f);
    EXPECT_TRUE(Shown("Canvas/ForkRoad/Warning"));
    screentest::Screenshot("level4_fork_road_warning");
    while (Time::time() < first + 2.55f)
        Frames(1, 0.01f);
    EXPECT_FALSE(Shown("Canvas/ForkRoad/Warning"));
}

TEST_F(Level4ManagerTest, TheBilingualFlagPutsEnglishInTheBannerAndTheSecondTitle) {
    struct Case {
        bool bilingual;
        const char* banner;
        const char* secondTitle;
    };
    for (Case c :
         {Case{false, "第四关：找到林阿姨", ""}, Case{true, "Level4: Find Aunt Lin", "Find Aunt Lin"}}) {
        OpenLevel(c.bilingual);
        EXPECT_EQ(TextAt("Canvas/Banner/Text"), c.banner);
        TapOn("Canvas/ForkRoad/SquareButton");
        EXPECT_FALSE(Shown("Canvas/Banner"));
        EXPECT_TRUE(Shown("Canvas/TopOrnament"));
        EXPECT_EQ(TextAt("Canvas/TopOrnament/Title"), "找到林阿姨");
        EXPECT_EQ(TextAt("Canvas/TopOrnament/BilingualTitle"), c.secondTitle);
        Reset(); // a fresh engine, this fixture's store open again
    }
}

TEST_F(Level4ManagerTest, TheSquareItsDialoguesTheWayBackAndTheSummary) {
    OpenLevel();
    TapOn("Canvas/ForkRoad/SquareButton");
    ASSERT_TRUE(Shown("Canvas/Square"));
    EXPECT_EQ(Get<Image>("Canvas/TopOrnament/BookIcon")->sprite->ContentPath(), "sprites/icons/book.png");
    for (auto [name, picture] : {std::pair{"WangNainai", "sprites/people/wang_nainai.png"},
                                 std::pair{"LiShushu", "sprites/people/li_shushu.png"},
                                 std::pair{"LinAyi", "sprites/people/lin_ayi.png"}}) {
        std::string at = std::string("Canvas/Square/People/") + name;
        EXPECT_EQ(Get<Image>(at)->sprite->ContentPath(), picture);
        EXPECT_TRUE(Shown(at + "/BubbleClick")) << name;
    }

    // The wrong person: the dialogue ends, its panel goes, the square stays.
    TapPerson("WangNainai");
    EXPECT_EQ(ActiveNpc(), "wang_nainai");
    EXPECT_TRUE(Shown("Canvas/Dialogue"));
    ASSERT_TRUE(PumpUntil([&] { return !DialogueRunning(); }));
    EXPECT_FALSE(Shown("Canvas/Dialogue/Panel"));
    EXPECT_FALSE(Shown("Canvas/SummaryPanel"));
    EXPECT_TRUE(Shown("Canvas/Square"));

    // Aunt Lin during Uncle Li's dialogue: the runner starts again with her lines.
    TapPerson("LiShushu");
    ASSERT_TRUE(PumpUntil([&] { return Speech()->isPlaying(); }));
    TapPerson("LinAyi");
    EXPECT_EQ(ActiveNpc(), "lin_ayi");
    EXPECT_EQ(Dialogue()->TotalLines(), 3);
    EXPECT_EQ(CurrentLine(), LIN_FIRST);
    ASSERT_TRUE(PumpUntil([&] { return !ChoiceButtons().empty(); }));
    EXPECT_EQ(Dialogue()->Step(), 1);
    screentest::Screenshot("level4_square_dialogue");
    Tap(CentreOf(ChoiceButtons().front()->gameObject()));
    ASSERT_TRUE(PumpUntil([&] { return Dialogue()->Step() != 1; }));
    EXPECT_EQ(Dialogue()->Step(), 2) << "a choice advances exactly one line";
    EXPECT_EQ(CurrentLine(), LIN_LAST);

    // Back while she speaks: the dialogue is over for good, nothing more is said or shown.
    ASSERT_TRUE(PumpUntil([&] { return Speech()->isPlaying(); }));
    TapOn("Canvas/Square/BackButton");
    EXPECT_TRUE(Shown("Canvas/ForkRoad"));
    EXPECT_EQ(ActiveNpc(), "");
    const int asked = server.RequestCount();
    for (int i = 0; i < 640; ++i)
        Frames(1, STEP); // 10 s
    EXPECT_FALSE(Shown("Canvas/SummaryPanel"));
    EXPECT_FALSE(Speech()->isPlaying());
    EXPECT_EQ(server.RequestCount(), asked);

    // Back on the square nobody is active: the summary needs Aunt Lin's whole dialogue again.
    TapOn("Canvas/ForkRoad/SquareButton");
    EXPECT_EQ(ActiveNpc(), "");
    PlayLinToTheEnd();
    EXPECT_EQ(TextAt("Canvas/SummaryPanel/Card/Bubble/Speaker"),
              "Congratulations! You've learned these words and sentences!");
    GameObject* words = Find("Canvas/SummaryPanel/Card/Words");
    ASSERT_EQ(words->ChildCount(), 2u);
    screentest::Screenshot("level4_summary");
    // The summary covers the square: its people take no taps.
    TapPerson("WangNainai");
    EXPECT_EQ(ActiveNpc(), "lin_ayi");

    GameObject* goNext = Find("Canvas/SummaryPanel/Card/GoNext");
    Tap(CentreOf(*goNext));
    Tap(CentreOf(*goNext));
    ASSERT_TRUE(StepUntilScene("ResultScene"));
    Scene* review = SceneManager::ActiveScene();
    Frames(90);
    EXPECT_EQ(SceneManager::ActiveScene(), review) << "the review opens once";
    auto progress = Json::parse(StoredProgress());
    bool sawFour = false, sawFive = false;
    for (auto& level : progress) {
        if (level["id"] == 4) sawFour = level["completed"].get<bool>();
        if (level["id"] == 5) sawFive = level["unlocked"].get<bool>();
    }
    EXPECT_TRUE(sawFour);
    EXPECT_TRUE(sawFive);
}

TEST_F(Level4ManagerTest, TheSquaresBackButtonAndTapHintsStandClearOfItsTrees) {
    // The back button is a disc of the leaves' own green: over a tree it disappears, and a white
    // tap hint there reads poorly too. With them hidden, nothing behind them may be leaves.
    constexpr Color LEAVES{0x5a / 255.0f, 0xa3 / 255.0f, 0x6a / 255.0f};
    OpenLevel();
    TapOn("Canvas/ForkRoad/SquareButton");
    std::vector<std::string> marks = {"Canvas/Square/BackButton"};
    for (const char* name : {"WangNainai", "LiShushu", "LinAyi"})
        marks.push_back(std::string("Canvas/Square/People/") + name + "/BubbleClick");
    for (const std::string& mark : marks) {
        ASSERT_TRUE(Shown(mark)) << mark;
        Find(mark)->SetActive(false);
    }
    const testsupport::Picture behind = testsupport::Screenshot("level4_square_without_marks", STEP);
    for (const std::string& mark : marks) {
        auto c = RectTransform::Of(*Find(mark))->WorldCorners();
        EXPECT_EQ(behind.Count({c[0].x, c[0].y}, {c[2].x, c[2].y},
                               [&](testsupport::Picture::Rgba p) { return testsupport::Near(p, LEAVES, 6); }),
                  0)
            << mark;
        Find(mark)->SetActive(true);
    }
    screentest::Screenshot("level4_square");
}

// Aunt Lin's question and the learner's answers to it are read together: her whole line
// (picture, pinyin row, text) and the answer row lie inside the chat when the answers show.
TEST_F(Level4ManagerTest, AuntLinsQuestionShowsWholeWithTheAnswersToIt) {
    OpenLevel();
    TapOn("Canvas/ForkRoad/SquareButton");
    TapPerson("LinAyi");
    ASSERT_TRUE(PumpUntil([&] { return !ChoiceButtons().empty(); }));
    Frames(1, STEP);
    EXPECT_TRUE(testsupport::AnsweredLineInView(Dialogue()));
    screentest::Screenshot("level4_lin_answers");
    // She answers the pick; her next line still comes at the foot of the chat.
    Tap(CentreOf(ChoiceButtons().front()->gameObject()));
    ASSERT_TRUE(PumpUntil([&] { return CurrentLine() == LIN_LAST; }));
    Frames(1, STEP);
    const Rect view = testsupport::ViewportOf(*Get<ScrollRect>("Canvas/Dialogue/Panel/Chat"));
    EXPECT_TRUE(testsupport::DrawnWhollyInside(Dialogue()->CurrentLineView()->gameObject(), view));
}

TEST_F(Level4ManagerTest, TheHomeButtonOpensTheMapOnce) {
    OpenLevel();
    Tap(CentreOf(*Find("Canvas/HomeButton")));
    Tap(CentreOf(*Find("Canvas/HomeButton")));
    ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
    Scene* map = SceneManager::ActiveScene();
    Frames(90);
    EXPECT_EQ(SceneManager::ActiveScene(), map);
}

// ---- scenes of the test's own ----

std::string OwnScene(const std::string& managerFields) {
    // The fields are pasted in after a comma, so they must not be empty or end with one. The
    // people stand 200 apart and are 100 wide, so a tap hits one of them only. The scene has no
    // warning panel, no summary and no dialogue templates, which the tests below rely on.
    return R"({"name": "Level4Scene", "objects": [
      {"name": "Level4", "components": [{"type": "Level4Manager", )" +
           managerFields + R"(}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "ForkRoad", "rect": {"stretch": true}, "children": [
          {"name": "Hospital", "rect": {"pos": [-300, 0], "size": [200, 100]},
           "components": [{"type": "Image"}, {"type": "Button"}],
           "children": [{"name": "Char", "rect": {"size": [100, 40]}, "components": [{"type": "Label", "text": "甲"}]}]},
          {"name": "SquareBtn", "rect": {"pos": [300, 0], "size": [200, 100]},
           "components": [{"type": "Image"}, {"type": "Button"}],
           "children": [{"name": "Char", "rect": {"size": [100, 40]}, "components": [{"type": "Label", "text": "乙"}]}]}]},
        {"name": "Banner", "rect": {"pos": [0, 300], "size": [400, 60]},
         "children": [{"name": "Text", "rect": {"stretch": true}, "components": [{"type": "Label", "text": "Authored"}]}]},
        {"name": "Square", "rect": {"stretch": true}, "children": [
          {"name": "People", "rect": {"stretch": true}, "children": [
            {"name": "Ghost", "rect": {"pos": [-400, 0], "size": [100, 200]}, "components": [{"type": "Level3NPC", "_npcId": "ghost"}]},
            {"name": "Nobody", "rect": {"pos": [-200, 0], "size": [100, 200]}, "components": [{"type": "Level3NPC"}]},
            {"name": "Mute", "rect": {"pos": [0, 0], "size": [100, 200]}, "components": [{"type": "Level3NPC", "_npcId": "mute"}]},
            {"name": "Right", "rect": {"pos": [200, 0], "size": [100, 200]}, "components": [{"type": "Level3NPC", "_npcId": "right"}]}]}]},
        {"name": "Dialogue", "rect": {"stretch": true}, "components": [{"type": "DialoguePanel"}]}]}]})";
}
// Each entry serves one case: a single selection entry for two place cards, "mute" without lines,
// and "right" with one line. "ghost" is left out on purpose, so its lookup by id finds nothing.
const char* OWN_CONFIG = R"({"type": "Level4ConfigSO",
    "selectionBtns": [{"pinyin": "x", "chinese": "只有一个", "english": "Only one"}],
    "npcs": [{"npcId": "mute"},
             {"npcId": "right", "isCorrect": true, "dialogueLines": [{"speakerName": "某人", "dialogueText": "好。"}]}]})";
// Leaves out the config and the dialogue panel. Tests that need them append them with a leading
// comma.
const std::string REFS =
    R"("_hospitalBtn": "Canvas/ForkRoad/Hospital", "_squareBtn": "Canvas/ForkRoad/SquareBtn",
    "_bannerText": "Canvas/Banner/Text", "_forkRoadView": "Canvas/ForkRoad", "_streetViewContainer": "Canvas/Square",
    "_npcContainer": "Canvas/Square/People")";

class Level4ManagerOwnSceneTest : public testsupport::GameSceneTest {
protected:
    void Load(const std::string& fields) {
        UseOwnContent();
        WriteContent("assets/config.json", OWN_CONFIG);
        WriteContent("scenes/Level4Scene.json", OwnScene(fields));
        ASSERT_TRUE(SceneManager::LoadSceneNow("Level4Scene"));
        Frames(2);
    }
    // As a member it is already listening when Load runs, so it also holds what the level logs
    // while starting, such as the error about the missing config.
    LogCapture log;
};

TEST_F(Level4ManagerOwnSceneTest, EachMisstepOnTheSquareLogsItsWarning) {
    Load(REFS + R"(, "_config": "assets/config.json")");
    // One selection entry: the place cards keep their own texts.
    EXPECT_EQ(Get<Label>("Canvas/ForkRoad/Hospital/Char")->text, "甲");
    EXPECT_EQ(Get<Label>("Canvas/ForkRoad/SquareBtn/Char")->text, "乙");
    TapOn("Canvas/ForkRoad/Hospital"); // no warning panel in this scene: noted, nothing breaks
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Level4Manager]"));
    TapOn("Canvas/ForkRoad/SquareBtn");
    log.Clear();

    TapOn("Canvas/Square/People/Ghost");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Level4Manager] OnNPCClicked: no data for npcId='ghost'"));
    TapOn("Canvas/Square/People/Nobody");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Level4Manager] OnNPCClicked: no data for npcId=''"));
    TapOn("Canvas/Square/People/Mute");
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "[Level4Manager] OnNPCClicked: dialoguePanel=False, dialogueLines=True, linesLength=0"));
}

TEST_F(Level4ManagerOwnSceneTest, TheRightPersonWithoutASummaryStaysOnTheSquare) {
    Load(REFS + R"(, "_config": "assets/config.json", "_dialoguePanel": "Canvas/Dialogue")");
    TapOn("Canvas/ForkRoad/SquareBtn");
    TapOn("Canvas/Square/People/Right"); // the panel has no templates: its line is skipped, it ends
    Frames(5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[Level4Manager] ShowSummary: _summaryPanel or _summaryConfig is null!"));
    EXPECT_TRUE(Find("Canvas/Square")->activeSelf());
    EXPECT_EQ(ActiveSceneName(), "Level4Scene");
}

TEST_F(Level4ManagerOwnSceneTest, WithoutItsConfigTheLevelStillRunsOnTheScenesOwnTexts) {
    Load(REFS);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "_config"));
    EXPECT_EQ(Get<Label>("Canvas/Banner/Text")->text, "Authored");
    TapOn("Canvas/ForkRoad/SquareBtn");
    EXPECT_TRUE(Find("Canvas/Square")->activeSelf());
    log.Clear();
    TapOn("Canvas/Square/People/Right"); // nobody was set up: nothing to tap
    Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
}

} // namespace
