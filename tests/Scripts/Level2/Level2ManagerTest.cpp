// Level 2 played from the map with the stepped clock: the dialogue with the speech fake serving
// a 1.5 s tone, the dress-up by taps, the pause and the summary, on to level 3; the same without
// speech credentials; back during the pause; the level without its summary. Pictures of the
// dialogue with its answers, the dress-up after a wrong check and the right outfit.
#include "tests/Scripts/Level2/Level2TestScene.h"

#include <filesystem>

using namespace engine;
using namespace level2test;

namespace {

class Level2ManagerTest : public Level2SceneTest {
protected:
    // Picks the answer of the choice line shown last.
    GameObject* Answer(size_t index) {
        GameObject* choices = Views().back()->gameObject().Find("Choices");
        return choices && index < choices->ChildCount() ? choices->GetChild(index) : nullptr;
    }
    // The dialogue without speech: the lines go on by themselves, the learner answers.
    void PlayThroughTheDialogue() {
        ASSERT_GT(StepsUntil([&] { return Views().size() == 3; }, 10), 0);
        Frames(2, STEP);
        Tap(CentreOf(*Answer(0)));
        ASSERT_GT(StepsUntil([&] { return Part("")->activeInHierarchy(); }, 10), 0);
        Frames(2, STEP);
    }
    void DressRightAfterAWrongCheck(const std::string& wrongPicture = "") {
        ASSERT_TRUE(Part("")->activeInHierarchy());
        Dress("long", "black", "shirt", "blue", "trousers", "red");
        Tap(CentreOf(*Part("CheckButton")));
        if (!wrongPicture.empty()) {
            Frames(static_cast<int>(0.4f / STEP) + 1, STEP);
            Screenshot(wrongPicture);
        }
        TapTab(1);
        PickStyle("lower", "short-skirt");
        Tap(CentreOf(*Part("CheckButton")));
    }
};

TEST_F(Level2ManagerTest, FromTheMapThroughTheDialogueAndTheDressUpToLevel3) {
    OpenLevel2FromTheMap();
    ASSERT_EQ(panel->TotalLines(), 4);
    EXPECT_FALSE(Part("")->activeInHierarchy()) << "the dress-up waits for the dialogue";

    // Each plain line is appended with its pinyin, spoken, and followed 1.7 s after its audio starts.
    const char* plain[][2] = {{"你好！我是小文。", "nǐ hǎo! wǒ shì Xiǎo Wén."},
                              {"我在找林阿姨，你能帮我吗？", "wǒ zài zhǎo Lín ā yí, nǐ néng bāng wǒ ma?"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Views().size(), i + 1);
        EXPECT_EQ(TextOf(Views()[i], "TextArea/Text"), plain[i][0]);
        EXPECT_EQ(TextOf(Views()[i], "TextArea/Pinyin"), plain[i][1]);
        ASSERT_TRUE(PumpUntil([&] { return audioStarts.size() == i + 1; }));
        const double next = StepsUntil([&] { return Views().size() == i + 2; }, 5);
        EXPECT_NEAR(next - audioStarts[i], 1.7, 2 * STEP);
    }
    // The learner's line offers the answers and is not spoken.
    DialogueLineView* mine = Views()[2];
    EXPECT_EQ(TextOf(mine, "SpeakerName"), "我");
    EXPECT_FALSE(mine->gameObject().Find("TextArea")->activeSelf());
    Frames(30, STEP);
    EXPECT_EQ(server.RequestCount(), 2);
    Screenshot("level2_dialogue_choice.png");

    GameObject* second = Answer(1);
    ASSERT_NE(second, nullptr);
    Tap(CentreOf(*second));
    EXPECT_TRUE(second->Find("ChooseIndicator")->activeSelf());
    EXPECT_FALSE(Answer(0)->GetComponent<Button>()->interactable);
    EXPECT_FALSE(second->GetComponent<Button>()->interactable);
    Frames(static_cast<int>(0.5f / STEP) + 1, STEP);
    EXPECT_EQ(TextOf(mine, "TextArea/Text"), "林阿姨穿什么？");
    EXPECT_EQ(TextOf(mine, "TextArea/Pinyin"), "Lín ā yí chuān shén me?");
    ASSERT_TRUE(PumpUntil([&] { return audioStarts.size() == 3; }));
    EXPECT_NE(server.Requests()[2].body.find("林阿姨穿什么？"), std::string::npos);
    EXPECT_EQ(Views().size(), 3u) << "the next line only after the answer's speech";
    const double fourth = StepsUntil([&] { return Views().size() == 4; }, 5);
    EXPECT_NEAR(fourth - audioStarts[2], 1.7, 2 * STEP);
    ASSERT_TRUE(PumpUntil([&] { return audioStarts.size() == 4; }));
    const double dressUpAt = StepsUntil([&] { return Part("")->activeInHierarchy(); }, 5);
    EXPECT_NEAR(dressUpAt - audioStarts[3], 1.7, 2 * STEP);
    EXPECT_FALSE(Find("Canvas/Dialogue/Panel")->activeSelf());

    // The dress-up: the closed clue and tab 0; a wrong check shakes her, a right one completes.
    auto* dressUp = Get<DressUpController>("Canvas/DressUp");
    EXPECT_EQ(Part("Clue/ViewDetailBtn/ClueText")->GetComponent<Label>()->text, "View Details");
    EXPECT_EQ(dressUp->CurrentTabIndex(), 0);
    Tap(CentreOf(*Part("Clue/ViewDetailBtn")));
    Screenshot("level2_clue_open.png");
    Tap(CentreOf(*Part("DetailPopup/CollapseBtn")));
    DressRightAfterAWrongCheck("level2_dressup_wrong_check.png");
    ASSERT_TRUE(dressUp->IsComplete());
    const double rightAt = Time::timeAsDouble();
    Screenshot("level2_right_outfit.png");

    // The summary 2.5 s after the right check, not before.
    auto* summary = Get<SummaryPanelView>("Canvas/SummaryPanel");
    StepsUntil([&] { return Time::timeAsDouble() - rightAt >= 2.5 - 2 * STEP; }, 3);
    EXPECT_FALSE(summary->gameObject().activeSelf());
    const double shownAt = StepsUntil([&] { return summary->gameObject().activeSelf(); }, 1);
    EXPECT_NEAR(shownAt - rightAt, 2.5, 2 * STEP);
    Frames(2, STEP);
    Screenshot("level2_summary.png");
    EXPECT_FALSE(LevelFlag(2, "completed"));

    // Go-next tapped twice: level 2 completed and level 3 unlocked in the stored text, one load.
    TapOn("Canvas/SummaryPanel/Card/GoNext");
    TapOn("Canvas/SummaryPanel/Card/GoNext");
    EXPECT_TRUE(LevelFlag(2, "completed")) << StoredProgress();
    EXPECT_TRUE(LevelFlag(3, "unlocked")) << StoredProgress();
    EXPECT_FALSE(LevelFlag(3, "completed"));
    EXPECT_EQ(LoadsOf("Level3Scene", 120), 1);
}

TEST_F(Level2ManagerTest, WithoutSpeechCredentialsEveryLineGoesOnAfterItsFailure) {
    SetCredentials(false);
    OpenLevel2FromTheMap();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(failures.size(), i + 1) << "refused at once";
        const double next = StepsUntil([&] { return Views().size() == i + 2; }, 5);
        EXPECT_NEAR(next - failures[i], 1.5, 2 * STEP);
    }
    Frames(2, STEP);
    Tap(CentreOf(*Answer(0)));
    const double tapped = Time::timeAsDouble();
    StepsUntil([&] { return !picks.empty(); }, 2);
    EXPECT_NEAR(pickTimes[0] - tapped, 0.5, 2 * STEP) << "reported as soon as the answer stands";
    EXPECT_EQ(Views().size(), 4u);
    const double dressUpAt = StepsUntil([&] { return Part("")->activeInHierarchy(); }, 5);
    EXPECT_NEAR(dressUpAt - failures.back(), 1.5, 2 * STEP);
    EXPECT_EQ(server.RequestCount(), 0);

    DressRightAfterAWrongCheck();
    StepsUntil([&] { return Find("Canvas/SummaryPanel")->activeSelf(); }, 3);
    TapOn("Canvas/SummaryPanel/Card/GoNext");
    EXPECT_TRUE(LevelFlag(2, "completed"));
    EXPECT_EQ(LoadsOf("Level3Scene", 120), 1);
}

TEST_F(Level2ManagerTest, BackDuringThePauseLeavesWithoutCompleting) {
    SetCredentials(false);
    OpenLevel2FromTheMap();
    PlayThroughTheDialogue();
    ASSERT_FALSE(panel->IsActive());
    Dress("long", "black", "shirt", "blue", "short-skirt", "red");
    Tap(CentreOf(*Part("CheckButton")));
    const double rightAt = Time::timeAsDouble();
    // 0.2 s before the pause ends: the fade to the map is still running when it does.
    StepsUntil([&] { return Time::timeAsDouble() - rightAt >= 2.3; }, 3);
    TapOn("Canvas/BackButton");
    TapOn("Canvas/BackButton");
    StepsUntil([&] { return Time::timeAsDouble() - rightAt >= 2.6; }, 1);
    EXPECT_EQ(ActiveSceneName(), "Level2Scene") << "the fade takes longer than the rest of the pause";
    EXPECT_FALSE(Find("Canvas/SummaryPanel")->activeSelf()) << "the summary is left out";
    EXPECT_EQ(LoadsOf("LevelSelectionScene", 120), 1);
    EXPECT_FALSE(LevelFlag(2, "completed")) << StoredProgress();
    EXPECT_FALSE(LevelFlag(3, "unlocked"));
}

TEST_F(Level2ManagerTest, WithoutASummaryThePauseEndCompletesTheLevelAndOpensTheMap) {
    SetCredentials(false);
    OpenLevel2FromTheMap();
    GameObject::Destroy(Find("Canvas/SummaryPanel")); // a destroyed panel counts as absent
    PlayThroughTheDialogue();
    Dress("long", "black", "shirt", "blue", "short-skirt", "red");
    Tap(CentreOf(*Part("CheckButton")));
    const double rightAt = Time::timeAsDouble();
    StepsUntil([&] { return Time::timeAsDouble() - rightAt >= 2.5 - 2 * STEP; }, 3);
    EXPECT_FALSE(LevelFlag(2, "completed"));
    Frames(4, STEP);
    EXPECT_TRUE(LevelFlag(2, "completed"));
    EXPECT_TRUE(LevelFlag(3, "unlocked"));
    EXPECT_EQ(LoadsOf("LevelSelectionScene", 120), 1);
    EXPECT_EQ(LoadsOf("Level3Scene", 10), 0) << "back to the map, not on to level 3";
}

// Without a dialogue to play (none set, an empty one, or no dialogue panel) the level goes
// straight to the dress-up rather than waiting for ever; the missing panel is logged.
TEST_F(Level2ManagerTest, WithoutADialogueTheDressUpStartsAtOnce) {
    std::filesystem::copy(TESS_CONTENT_DIR, dir.Path() / "content", std::filesystem::copy_options::recursive);
    Content::SetRoot(dir.Path() / "content");
    WriteContent("assets/level2/Empty.json", R"({"type": "DialogueSO", "lines": []})");
    const Json shipped = Json::parse(Content::ReadText("scenes/Level2Scene.json").value_or("{}"));
    struct Row {
        const char* name;
        const char* field;
        const char* value; // nullptr: the field is removed
        const char* error;
    };
    const Row rows[] = {
        {"no dialogue asset", "_dialogue", nullptr, nullptr},
        {"an empty dialogue", "_dialogue", "assets/level2/Empty.json", nullptr},
        {"no dialogue panel", "_dialoguePanel", nullptr, "[Level2] _dialoguePanel is not set"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        Content::SetRoot(dir.Path() / "content");
        log.Clear();
        Json scene = shipped;
        Json& manager = scene["objects"][0]["components"][0];
        if (row.value)
            manager[row.field] = row.value;
        else
            manager.erase(row.field);
        WriteContent("scenes/Level2Scene.json", scene.dump());
        ASSERT_TRUE(SceneManager::LoadSceneNow("Level2Scene"));
        Frames(2, STEP);
        EXPECT_TRUE(Part("")->activeInHierarchy()) << "the dress-up is on";
        EXPECT_FALSE(Find("Canvas/Dialogue/Panel")->activeInHierarchy());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Level2] No dialogue to play; starting the dress-up"));
        if (row.error) EXPECT_TRUE(log.Contains(LogLevel::Error, row.error)) << log.All();
        EXPECT_EQ(StyleCards().size(), 2u) << "tab 0's cards";
    }
}

} // namespace
