// Level 1's flow on the shipped scene and on changed copies of it: a run without speech
// credentials or guide, the ends without a summary and without steps, refused steps, the step
// indicators, the guide at every start and when it must be skipped, the leaving flag, and the
// level opened without a game manager.
#include "tests/Scripts/Level1/Level1SceneTest.h"

#include "engine/core/Log.h"

using namespace engine;
using namespace level1test;
using Json = nlohmann::ordered_json;

namespace {

// Each test opens the level with EnterLevel, steps frames by hand and reads the result from the
// scene, the log, the stored progress or the speech fake. Tests that need other content call
// UseContentCopy first, then edit the copied JSON through SetSteps, EditManager, WriteContent or
// WriteCopy, and open the level only after that. Frame counts matter: the level's first frame
// builds the step and the next one decides about the guide, so a test can step in between them.
// Tests that loop over changed scenes reset the engine state and take a new copy for every case.
class Level1ManagerTest : public Level1SceneTest {
protected:
    // Plays every step of the level right, guide or not, and presses the last Next.
    void PlayAllSteps(size_t steps = RIGHT.size()) {
        // The index picks the answer out of RIGHT, so this fits a level that keeps the shipped
        // steps in their order, and steps must not exceed RIGHT.size(). A level with other steps
        // calls PlayRight itself.
        for (size_t i = 0; i < steps; ++i) {
            SCOPED_TRACE(i);
            PlayRight(RIGHT[i]);
            TapVerify(); // "Next"
        }
    }
    // Rewrites the copied level config's step list.
    void SetSteps(const std::vector<std::string>& paths) {
        // Needs UseContentCopy before it and the level opened after it. An empty list is written
        // as an empty array, so the key stays and the level simply has no steps.
        Json config = ReadCopy("assets/level1/Level1Config.json");
        config["steps"] = paths;
        WriteCopy("assets/level1/Level1Config.json", config);
    }
    // The callback gets a reference into the parsed scene, not a copy, so what it changes or
    // erases is part of the JSON written back.
    void EditManager(const std::function<void(Json&)>& edit) {
        Json scene = ReadCopy("scenes/Level1Scene.json");
        edit(ManagerFields(scene));
        WriteCopy("scenes/Level1Scene.json", scene);
    }
    // Marks the active scene's first root: if it is still there later, the scene was not loaded again.
    static void MarkScene() { SceneManager::ActiveScene()->RootObjects().front()->SetName("SeenFirst"); }
    // Reads through GameManager::Instance(), so it can't be used in a test that runs without a
    // game manager.
    static bool Completed(int level) { return GameManager::Instance()->Progress()->IsLevelCompleted(level); }
};

// Paths as the config's step list holds them. STEP without a number is something else: the frame
// time handed to Frames, Wait and Screenshot.
const std::string STEP1 = "assets/level1/Level1Step1.json";
const std::string STEP2 = "assets/level1/Level1Step2.json";
const std::string STEP3 = "assets/level1/Level1Step3.json";

TEST_F(Level1ManagerTest, WithoutSpeechCredentialsOrTheGuideTheLevelStillCompletes) {
    SetCredentials(false);
    EnterLevel();
    // Destroyed before the level's first frame, so the manager has to cope with a guide that is
    // gone when its turn comes in the second frame.
    GameObject::Destroy(Find("GuideCanvas"));
    Frames(2, STEP);
    PlayAllSteps();
    ASSERT_TRUE(Find("Canvas/SummaryPanel")->activeSelf());
    TapOn("Canvas/SummaryPanel/Panel/GoNextButton");
    ASSERT_TRUE(StepUntilScene("Level2Scene"));
    EXPECT_TRUE(Completed(1));
    // Every card tap asks for its word to be spoken, so a whole played level would leave requests
    // here if credentials were set.
    EXPECT_TRUE(server.Requests().empty()) << "nothing is sent without credentials";
}

TEST_F(Level1ManagerTest, TheEndWithoutASummaryOrWithoutStepsAsTheContentGivesIt) {
    struct Case {
        const char* name;
        bool steps;     // the shipped three steps, or none
        bool summary;   // the summary panel set
        bool summaryUp; // where the level ends: the summary, or level 1 completed and the map
    };
    // Only the summary's go-next leads to level 2. Without a summary the level completes itself
    // and returns to the map, whether steps were played or not.
    const Case cases[] = {{"three steps, no summary", true, false, false},
                          {"no steps, a summary", false, true, true},
                          {"no steps, no summary", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress is kept in PlayerPrefs. The first case stores level 1 as completed while the
        // second expects it not to be, so the store is emptied, and the nickname that goes with it
        // is put back.
        Reset();
        ResetInput();
        testsupport::ResetWidgetState();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(GameManager::LAST_NICKNAME_KEY, "小明");
        // A new copy for each case: the first erases "_summaryPanel" and the second needs it
        // again.
        UseContentCopy();
        SetSteps(c.steps ? std::vector<std::string>{STEP1, STEP2, STEP3} : std::vector<std::string>{});
        if (!c.summary) EditManager([](Json& m) { m.erase("_summaryPanel"); });
        EnterLevel();
        Frames(1, STEP); // the level's first frame
        if (c.steps) {
            // The guide would come up in the next frame and its overlay would take the taps meant
            // for the cards.
            GameObject::Destroy(Find("GuideCanvas"));
            PlayAllSteps();
        }
        // Showing the summary doesn't complete the level, so this case ends here with level 1
        // still open and no scene change to wait for.
        if (c.summaryUp) {
            EXPECT_TRUE(Find("Canvas/SummaryPanel")->activeSelf());
            EXPECT_FALSE(Completed(1));
            continue;
        }
        EXPECT_TRUE(Completed(1));
        EXPECT_TRUE(GameManager::Instance()->Progress()->IsLevelUnlocked(2));
        EXPECT_TRUE(StepUntilScene("LevelSelectionScene")) << "without a summary the map opens, not level 2";
    }
}

TEST_F(Level1ManagerTest, RejectReasonsOfSteps) {
    // Builds a step in memory, with words that have only their characters, so the rule is tested
    // without content files or a scene.
    auto step = [](std::vector<std::string> correct, std::vector<std::string> distractors = {}) {
        auto s = std::make_shared<Level1StepSO>();
        for (auto& w : correct)
            s->correctSequence.emplace_back(w, "");
        for (auto& w : distractors)
            s->distractors.emplace_back(w, "");
        return s;
    };
    struct Case {
        const char* name;
        std::shared_ptr<Level1StepSO> step;
        std::string reasonHas; // "" when the step is played
    };
    // Only a repeat within the correct words refuses a step: 她 的 头发 的 is named for its second 的,
    // while 长 as both a correct word and a distractor is played.
    const Case cases[] = {
        {"missing asset", nullptr, "missing"},
        {"no correct words", step({}, {"短"}), "no correct words"},
        {"a repeated word", step({"她", "的", "头发", "的"}), "'的' comes twice"},
        {"a fine step", step({"她", "的", "头发", "很", "长"}, {"短", "黑色"}), ""},
        {"a distractor equal to a correct word", step({"她", "很", "长"}, {"长"}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the missing asset get() gives a null pointer, which RejectReason must answer with a
        // reason.
        const std::string reason = Level1Manager::RejectReason(c.step.get());
        // Compared for equality because find("") succeeds at position 0 of any string, so a
        // wrongly refused step would pass the other check.
        if (c.reasonHas.empty())
            EXPECT_EQ(reason, "");
        else
            EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    }
}

TEST_F(Level1ManagerTest, RefusedStepsAreSkippedWithAnErrorEach) {
    UseContentCopy();
    WriteContent("assets/level1/Repeat.json", R"({"type": "Level1StepSO", "title": "重复",
        "correctSequence": [{"character": "她"}, {"character": "很"}, {"character": "她"}]})");
    WriteContent("assets/level1/Empty.json", R"({"type": "Level1StepSO", "title": "空",
        "distractors": [{"character": "短"}]})");
    // The playable step stands between two refused ones, so skipping must work both before and
    // after it.
    SetSteps({"assets/level1/Repeat.json", STEP3, "assets/level1/Empty.json"});
    // Starts capturing before the level opens, as the steps are refused while it starts.
    LogCapture log;
    EnterLevel();
    Frames(1, STEP);
    // The number in the message is the place in the config, counted from 1 with refused steps
    // included: 1 and 3 here, although one step is left.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Level1Manager] Step 1 '重复' is skipped")) << log.All();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Level1Manager] Step 3 '空' is skipped")) << log.All();
    // The exact count shows that one playable step is enough to keep the "every step was refused"
    // error away.
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.All();
    ASSERT_EQ(manager->Steps().size(), 1u);
    EXPECT_EQ(Get<Label>(std::string(BUILDER) + "/QuestionTitle")->text, "她的头发怎么样？");
    EXPECT_EQ(builder->Slots().size(), 5u);
    GameObject::Destroy(Find("GuideCanvas"));
    // The one step left is the shipped third, so its answer is RIGHT[2] although the level plays
    // it first.
    PlayRight(RIGHT[2]);
    TapVerify();
    EXPECT_TRUE(Find("Canvas/SummaryPanel")->activeSelf());
}

TEST_F(Level1ManagerTest, WhenEveryStepIsRefusedTheEmptyBuilderStaysAndTheLevelNeverCompletes) {
    UseContentCopy();
    WriteContent("assets/level1/Empty.json", R"({"type": "Level1StepSO", "title": "空"})");
    // Two entries that are both refused are not the same as an empty list: an empty list ends the
    // level at once, this one leaves it open with nothing to play.
    SetSteps({"assets/level1/Empty.json", "assets/level1/Empty.json"});
    LogCapture log;
    EnterLevel();
    Frames(1, STEP);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Every step of the level config was refused")) << log.All();
    EXPECT_TRUE(builder->Slots().empty());
    EXPECT_TRUE(builder->Cards().empty());
    EXPECT_EQ(Find(std::string(BUILDER) + "/WordBankContainer")->ChildCount(), 0u);
    // Long enough for a late guide, summary or scene change to show itself before the checks.
    Wait(5);
    EXPECT_FALSE(GuideObject()->activeSelf()) << "no card, no guide";
    EXPECT_FALSE(Find("Canvas/SummaryPanel")->activeSelf());
    EXPECT_FALSE(Completed(1));
    EXPECT_EQ(ActiveSceneName(), "Level1Scene");
    TapOn("Canvas/BackButton");
    EXPECT_TRUE(StepUntilScene("LevelSelectionScene"));
    EXPECT_FALSE(Completed(1));
}

TEST_F(Level1ManagerTest, StepIndicatorNodesFollowTheStepWhateverTheirNumber) {
    UseContentCopy();
    Json scene = ReadCopy("scenes/Level1Scene.json");
    // A fourth node without a "Current" child, and the second node's reference left unset.
    for (auto& child : scene["objects"][1]["children"])
        if (child["name"] == "StepNodes") {
            // A copy of the third node, so erasing its second child leaves Node3 whole. The push
            // goes into the StepNodes list, not the one being looped over.
            Json node4 = child["children"][2];
            node4["name"] = "Node4";
            node4["children"].erase(1);
            child["children"].push_back(node4);
        }
    // The null keeps its place in the list, so the later nodes still match their steps: Node3
    // stays at index 2.
    ManagerFields(scene)["_stepParents"] = {"Canvas/StepNodes/Node1", nullptr, "Canvas/StepNodes/Node3",
                                            "Canvas/StepNodes/Node4"};
    WriteCopy("scenes/Level1Scene.json", scene);
    LogCapture log;
    EnterLevel();
    Frames(1, STEP);
    // This message counts nodes from 0, so node 1 is Node2, while the messages about skipped steps
    // count from 1.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Level1Manager] Step indicator node 1 is not set"))
        << log.All();
    auto shown = [](int node, const char* child) {
        return Find("Canvas/StepNodes/Node" + std::to_string(node) + "/" + child)->activeSelf();
    };
    struct Case {
        int step;
        std::vector<bool> current; // nodes 1, 3 (node 4 has none)
    };
    // In step 1 neither node 1 nor node 3 is current, because that step belongs to the unset
    // Node2.
    for (const Case& c : {Case{0, {true, false}}, Case{1, {false, false}}, Case{2, {false, true}}}) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(manager->CurrentStep(), c.step);
        EXPECT_EQ(shown(1, "Current"), c.current[0]);
        EXPECT_EQ(shown(1, "SubSequence"), !c.current[0]);
        EXPECT_EQ(shown(3, "Current"), c.current[1]);
        EXPECT_EQ(shown(3, "SubSequence"), !c.current[1]);
        // Node4 has index 3 and the steps end at 2, so it is never the current one.
        EXPECT_TRUE(shown(4, "SubSequence"));
        EXPECT_FALSE(shown(2, "Current")) << "the unset node's objects are left as authored";
        // No frame runs between the rounds, so the step and its indicators must have changed by
        // the time this call returns.
        builder->OnNext(); // as the Next button raises it
    }
}

TEST_F(Level1ManagerTest, TheGuideComesUpAtEveryStartOverTheFirstActiveCard) {
    // Start 0 is a plain first visit, start 1 hides the first card and start 2 comes after level 1
    // is completed; the guide must come up in all three.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        if (start == 2) GameManager::Instance()->Progress()->CompleteLevel(1); // seen it all before
        EnterLevel();
        Frames(1, STEP);
        // The first card is put away before the guide looks: the guide takes the next one.
        GameObject* first = &builder->Cards().at(0)->gameObject();
        // Must happen between the two frames: the cards exist after the first, and the guide picks
        // its card in the second.
        if (start == 1) first->SetActive(false);
        Frames(1, STEP);
        ASSERT_TRUE(GuideUp());
        auto* guide = Get<HighlightGuide>(GUIDE);
        GameObject* target =
            (start == 1 ? &builder->Cards().at(1)->gameObject() : first)->Find("TopExpandButton/Image");
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(guide->IsPointInHole(CentreOf(*target)));
        if (start == 1) EXPECT_FALSE(guide->IsPointInHole(CentreOf(*first->Find("TopExpandButton/Image"))));
        Tap(CentreOf(*target));
        // Just over the 0.3 s that the guide takes to fade out after the tap in its hole.
        Wait(0.35f);
        EXPECT_FALSE(GuideObject()->activeSelf());
        TapOn("Canvas/BackButton");
        ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
        Frames(1);
    }
}

TEST_F(Level1ManagerTest, TheGuideIsSkippedWhenItCouldNotBeDismissedOrHasNoHole) {
    struct Case {
        const char* name;
        const char* warning;
    };
    const Case cases[] = {{"hint button without a button", "the hint button has no button"},
                          {"guide outside any canvas", "the guide has no hole over the hint button"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ResetInput();
        UseContentCopy();
        if (std::string(c.name).starts_with("hint")) {
            Json card = ReadCopy("prefabs/WordCard.json");
            for (auto& child : card["children"])
                if (child["name"] == "TopExpandButton") child["components"].erase(1);
            WriteCopy("prefabs/WordCard.json", card);
        } else {
            Json scene = ReadCopy("scenes/Level1Scene.json");
            // Only the components go; the object and its children stay, so GuideObject() can still
            // be found and checked below.
            scene["objects"][2]["components"] = Json::array();
            WriteCopy("scenes/Level1Scene.json", scene);
        }
        LogCapture log;
        EnterLevel();
        // The guide is decided on in the second frame; the third would show one that came up late.
        Frames(3, STEP);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 std::string("[Level1Manager] Beginner guide skipped: ") + c.warning))
            << log.All();
        EXPECT_FALSE(GuideObject()->activeSelf());
        // Nothing stands between the learner and the scene.
        TapCard("她");
        EXPECT_TRUE(builder->Slots()[0]->IsFilled());
        TapOn("Canvas/BackButton");
        EXPECT_TRUE(StepUntilScene("LevelSelectionScene"));
    }
}

TEST_F(Level1ManagerTest, BackPressedTwiceLeavesOnce) {
    EnterLevel();
    Frames(2, STEP);
    // An open guide takes taps outside its hole, so Back would not get either press.
    DismissGuide();
    TapOn("Canvas/BackButton");
    TapOn("Canvas/BackButton");
    ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
    // Marked only once the map is open. A second load would build new objects without this name,
    // and the wait gives it time to happen.
    MarkScene();
    Wait(3);
    EXPECT_NE(Find("SeenFirst"), nullptr) << "the map was loaded a second time";
    EXPECT_FALSE(Completed(1)) << "back saves nothing";
}

TEST_F(Level1ManagerTest, WithoutAGameManagerTheSummaryGoNextAndBackOnlyLog) {
    UseContentCopy();
    SetSteps({});
    LogCapture log;
    // Loaded directly instead of through EnterLevel, so no game manager exists; the assertion
    // below makes sure of it.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level1Scene"));
    Frames(2, STEP);
    ASSERT_EQ(GameManager::Instance(), nullptr);
    // With no steps the summary comes up at once, so go-next can be pressed without playing.
    ASSERT_TRUE(Find("Canvas/SummaryPanel")->activeSelf());
    TapOn("Canvas/SummaryPanel/Panel/GoNextButton");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Level1Manager] GameManager.Instance is null!")) << log.All();
    TapOn("Canvas/BackButton"); // under the summary's backdrop: nothing reaches it
    Wait(1);
    EXPECT_EQ(ActiveSceneName(), "Level1Scene");
}

TEST_F(Level1ManagerTest, MissingPartsOfTheSceneAreLoggedAndTheRestPlays) {
    struct Case {
        const char* field;
        const char* logged;
    };
    const Case cases[] = {{"_config", "[Level1Manager] No level config"},
                          {"_backButton", "[Level1Manager] No back button"},
                          {"_sentenceBuilder", "[Level1Manager] No sentence builder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Reset();
        ResetInput();
        UseContentCopy();
        // One field is erased per case, from a new copy, so each message is tied to a single
        // missing part.
        EditManager([&](Json& m) { m.erase(c.field); });
        LogCapture log;
        EnterLevel();
        Frames(3, STEP);
        // Matched by text alone, whatever its log level.
        EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        if (std::string(c.field) == "_sentenceBuilder") {
            // The three frames above are past the one in which the guide would have come up.
            EXPECT_FALSE(GuideObject()->activeSelf()) << "no builder, no guide";
            EXPECT_TRUE(Find("Canvas/StepNodes/Node1/Current")->activeSelf())
                << "the indicators still follow";
        }
        if (std::string(c.field) == "_config") {
            // No config is no steps: the level ends at once, on its summary.
            EXPECT_TRUE(Find("Canvas/SummaryPanel")->activeSelf());
        }
    }
}

} // namespace
