// The whole game as shipped, played by a new learner with taps at the elements' places and a
// stepped clock: log in, the map's node and preview, levels 1 to 4 (a wrong first check in level
// 1; level 3 by voice through the recogniser and LLM fakes), the review (every entry opened, every
// sound button pressed) and a second start that finds the map done. Every feedback shown lies
// inside its card and clear of its button. Then the same without any credential or microphone:
// every wait ends by its guard or refusal, level 3 is played by cards, nothing is sent anywhere,
// and every level is still saved. Each wait is bounded in frames and each run in all, so a stuck
// flow fails here instead of hanging.
#include "Common/DialoguePanel.h"
#include "Core/GameManager.h"
#include "Core/ProgressManager.h"
#include "Core/SettingsKeys.h"
#include "Level2/DressOptionCard.h"
#include "Level3/Level3SentenceBuilder.h"

#include "engine/core/Json.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "tests/Scripts/Level1/Level1SceneTest.h"
#include "tests/Scripts/Level2/DressUpTestScene.h"
#include "tests/Scripts/LevelSelection/MapTestScene.h"
#include "tests/support/FeedbackFit.h"
#include "tests/support/InView.h"
#include "tests/support/LevelPlay.h"
#include "tests/support/Screenshot.h"
#include "tests/support/VoiceSceneTest.h"

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace engine;

namespace {

constexpr const char* NICKNAME = "小华 Hua";
constexpr const char* NODES = "Canvas/Map/LevelNodes/";
constexpr const char* L3_BUILDER = "Canvas/RecorderView/Builder";
// Frames one run of the whole game may take, at 1/64 s: with the services about 5,000 are
// played (the fakes answer in real time, so a few more may pass); without them about 2,950, on
// the game clock alone, so a wait that ran to a 20 s speech guard (1,280 frames) instead of
// ending at its refusal takes the run past its budget.
constexpr long FRAME_BUDGET_WITH_SERVICES = 6000;
constexpr long FRAME_BUDGET_WITHOUT = 3500;
// Pixels a panel keeps free around a level's way home.
constexpr float HOME_ROOM = 8;

class WholeGameTest : public testsupport::VoiceSceneTest {
protected:
    // ---- waiting, always bounded ----

    // Frames of STEP, with a moment of real time between them for the fakes' threads, until
    // done() holds; false once `seconds` of game time have passed.
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / STEP) && !done(); ++i) {
            Frames(1, STEP);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    static void Wait(float seconds) { Frames(static_cast<int>(seconds / STEP + 0.5f), STEP); }
    static bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    // The first answer the dialogue offers on its line on show, once it offers one.
    static GameObject* FirstAnswer() {
        auto answers = testsupport::AnswerButtons(Get<DialoguePanel>("Canvas/Dialogue"));
        return answers.empty() ? nullptr : &answers.front()->gameObject();
    }
    static void TapButton(GameObject* go) {
        ASSERT_NE(go, nullptr);
        Tap(CentreOf(*go));
    }
    // The feedback on show lies inside its card and clear of its OK button.
    static void ExpectFeedbackFits(const std::string& path) {
        auto* feedback = Get<FeedbackPanel>(path);
        ASSERT_NE(feedback, nullptr) << path;
        EXPECT_TRUE(testsupport::FeedbackFits(*feedback)) << path;
    }
    // The learner reads the line the answers reply to, whole, with the answers, then picks the
    // first: a picture of the moment for each level.
    static void AnswerTheDialogue(int level) {
        Frames(1, STEP);
        EXPECT_TRUE(testsupport::AnsweredLineInView(Get<DialoguePanel>("Canvas/Dialogue")))
            << "level " << level;
        testsupport::Screenshot("wholegame_level" + std::to_string(level) + "_answers", STEP);
        TapButton(FirstAnswer());
    }

    // A tap on a word card of the bank that is still free (levels 1 and 3 share the card).
    static void TapFreeCard(const std::vector<WordCardUI*>& cards, const std::string& word) {
        for (WordCardUI* card : cards)
            if (card->Character() == word && !card->IsUsed())
                return TapButton(&card->SelectButton()->gameObject());
        ADD_FAILURE() << "no free card " << word;
    }

    // ---- what the store holds ----

    static bool LevelFlag(int id, const char* flag) {
        return testsupport::StoredLevelFlag(NICKNAME, id, flag);
    }
    // Go-next has been pressed: the level is done and the next one open, under the learner's key.
    void ExpectSaved(int id) {
        EXPECT_TRUE(LevelFlag(id, "completed")) << "level " << id;
        EXPECT_TRUE(LevelFlag(id + 1, "unlocked")) << "level " << id + 1;
    }
    static maptest::Marks MarksOf(const std::string& node) {
        return maptest::MarksOf(*Find(NODES + node), "Complete", "Arrow", "Number");
    }

    // ---- the way in ----

    // Logs in (typing `typed`, or confirming the field as it stands) as the learner of NICKNAME.
    void LogInAsTheLearner(const std::string& typed) {
        ASSERT_NO_FATAL_FAILURE(LogIn(typed));
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(GameManager::Instance()->CurrentNickname(), NICKNAME);
    }
    void StartFromTheMap(const std::string& node, const std::string& scene) {
        Frames(30);
        TapOn(NODES + node);
        ASSERT_TRUE(Shown("Canvas/Map/PreviewPanel")) << node;
        TapOn("Canvas/Map/PreviewPanel/StartButton");
        ASSERT_TRUE(StepUntilScene(scene));
    }
    // The summary's line in its speech bubble stays inside the bubble's rounded border (32).
    static void ExpectSpeakerLineFits() {
        auto* line = Get<Label>("Canvas/SummaryPanel/Card/Bubble/Speaker");
        ASSERT_NE(line, nullptr);
        const float room = RectTransform::Of(*Find("Canvas/SummaryPanel/Card/Bubble"))->Size().x - 2 * 32;
        EXPECT_LE(line->preferredWidth(), room) << line->text;
    }
    // Every level's summary has the one look: outside its card (the screen's bottom corners, and
    // level 2's Reset and Check) the top hit is the summary's own dimming backdrop, the same in
    // every level; only the level's way home lies above it, with room around it so that it reads
    // as the level's own button and not as one stuck on the card's corner.
    void ExpectTheSummaryLook(int level) {
        GameObject* summary = Find("Canvas/SummaryPanel");
        ASSERT_NE(summary, nullptr);
        std::vector<Vector2> outside = {{8, 8}, {1272, 8}};
        if (level == 2)
            for (const char* button : {"ResetButton", "CheckButton"})
                outside.push_back(CentreOf(*Find(dressuptest::PANEL + std::string(button))));
        for (Vector2 at : outside) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(at.x));
            auto hits = EventSystem::RaycastAll(at);
            ASSERT_FALSE(hits.empty());
            GameObject* top = hits[0].gameObject;
            EXPECT_TRUE(top == summary || top->IsChildOf(summary)) << top->Path();
            const Color dim = hits[0].graphic->color;
            EXPECT_GE(dim.a, 0.3f) << "it dims what lies under it";
            if (!summaryDim_) summaryDim_ = dim;
            EXPECT_EQ(dim, *summaryDim_) << "the look of level 1's summary";
        }
        const char* wayHome[] = {"Canvas/BackButton", "Canvas/BackButton", "Canvas/TopOrnament/HomeButton",
                                 "Canvas/HomeButton"};
        GameObject* home = Find(wayHome[level - 1]);
        ASSERT_NE(home, nullptr);
        auto hits = EventSystem::RaycastAll(CentreOf(*home));
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].gameObject, home) << "level " << level << ": " << hits[0].gameObject->Path();
        GameObject* card = Find(level == 1 ? "Canvas/SummaryPanel/Panel" : "Canvas/SummaryPanel/Card");
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(
            testsupport::DrawnClearOf(*card, testsupport::ScreenRectOf(*RectTransform::Of(*home)), HOME_ROOM))
            << "level " << level;
    }
    // Go-next of a level's summary, tapped twice: the level saved and the next scene loaded.
    void GoNext(const std::string& button, int level, const std::string& next) {
        ASSERT_TRUE(Until([&] { return Shown(button); }, 10)) << button;
        ExpectTheSummaryLook(level);
        if (level >= 2) ExpectSpeakerLineFits();
        TapOn(button);
        TapOn(button);
        ExpectSaved(level);
        ASSERT_TRUE(StepUntilScene(next)) << "after level " << level;
        Frames(40); // the fade in
    }

    std::optional<Color> summaryDim_; // the first summary's, for the ones after it

    // ---- level 1: the guide, then each step's right sentence by cards ----

    void PlayLevel1() {
        using namespace level1test;
        auto* builder = Get<SentenceBuilder>(BUILDER);
        ASSERT_NE(builder, nullptr);
        Frames(2, STEP); // the first step, then the guide over the first card's hint button
        const std::string hint = std::string(BUILDER) + "/WordBankContainer/WordCard/TopExpandButton/Image";
        ASSERT_TRUE(Until([&] { return Shown(GUIDE); }, 2));
        TapOn(hint);
        Wait(HighlightGuide::DISMISS_FADE + 0.05f);
        TapOn(hint); // closes the hint panel the first tap opened
        // A first try in the wrong order: the owl's check, the feedback, OK and redo.
        for (const std::string& word : {"穿", "她", "红色", "的", "裙子"})
            TapFreeCard(builder->Cards(), word);
        TapButton(&builder->VerifyButton()->gameObject());
        const std::string feedback = std::string(BUILDER) + "/FeedbackPanel";
        ASSERT_TRUE(Until([&] { return Shown(feedback); }, 10));
        ExpectFeedbackFits(feedback);
        TapOn(feedback + "/Card/ConfirmButton");
        ASSERT_TRUE(Until([&] { return !Shown(feedback); }, 2));
        TapOn(std::string(BUILDER) + "/RedoButton");
        for (size_t step = 0; step < RIGHT.size(); ++step) {
            SCOPED_TRACE("level 1 step " + std::to_string(step));
            for (const std::string& word : RIGHT[step])
                TapFreeCard(builder->Cards(), word);
            TapButton(&builder->VerifyButton()->gameObject());
            ASSERT_TRUE(
                Until([&] { return builder->VerifyButtonText()->text == SentenceBuilder::NEXT_TEXT; }, 30));
            TapButton(&builder->VerifyButton()->gameObject()); // Next: the next step, or the summary
        }
        ASSERT_TRUE(Until([&] { return Shown("Canvas/SummaryPanel"); }, 2));
        Wait(0.5f);
        testsupport::Screenshot("wholegame_level1_summary", STEP);
        GoNext("Canvas/SummaryPanel/Panel/GoNextButton", 1, "Level2Scene");
    }

    // ---- level 2: the dialogue with its one answer, then the right outfit ----

    void Pick(const std::string& category, const std::string& style, size_t row, const std::string& colour) {
        Frames(1, STEP);
        // A pick rebuilds the cards: find the one card, then tap it (the list's others may be gone).
        GameObject* styleCard = nullptr;
        for (auto* card :
             Find(std::string(dressuptest::PANEL) + "Options")->GetComponentsInChildren<DressOptionCard>())
            if (card->CategoryKey() == category && card->StyleKey() == style) styleCard = &card->gameObject();
        ASSERT_NE(styleCard, nullptr) << category << "/" << style;
        TapButton(styleCard);
        Frames(1, STEP);
        std::vector<GameObject*> rows;
        for (GameObject* c : Find(std::string(dressuptest::PANEL) + "Options")->Children())
            if (c->activeSelf()) rows.push_back(c);
        ASSERT_LT(row, rows.size());
        GameObject* colourCard = nullptr;
        for (auto* card : rows[row]->GetComponentsInChildren<ColorOptionCard>())
            if (card->ColorKey() == colour) colourCard = &card->gameObject();
        ASSERT_NE(colourCard, nullptr) << colour;
        TapButton(colourCard);
    }
    void PlayLevel2() {
        const std::string panel = dressuptest::PANEL;
        // Every line waits for its speech (or its refusal); the learner's line for an answer.
        ASSERT_TRUE(Until([&] { return FirstAnswer() != nullptr; }, 30));
        Frames(2, STEP);
        AnswerTheDialogue(2);
        ASSERT_TRUE(Until([&] { return Shown(panel.substr(0, panel.size() - 1)); }, 40));
        TapOn(panel + "TabHair");
        Pick("hair", "long", 0, "black");
        TapOn(panel + "TabClothes");
        Pick("upper", "shirt", 0, "blue");
        Pick("lower", "short-skirt", 1, "red");
        TapOn(panel + "CheckButton");
        ASSERT_TRUE(Until([&] { return Shown("Canvas/SummaryPanel"); }, 5));
        GoNext("Canvas/SummaryPanel/Card/GoNext", 2, "Level3Scene");
    }

    // ---- level 3: Grandpa Xu's greeting, the description (spoken, or by cards), the resolution ----

    static Level3SentenceBuilder* Builder3() { return Get<Level3SentenceBuilder>(L3_BUILDER); }
    void PlayLevel3(bool byVoice) {
        const std::string builderPath = L3_BUILDER;
        TapOn("Canvas/Street/People/XuYeye");
        ASSERT_TRUE(Until([&] { return FirstAnswer() != nullptr; }, 30));
        AnswerTheDialogue(3);
        ASSERT_TRUE(Until([&] { return Shown("Canvas/RecorderView"); }, 30));
        Level3SentenceBuilder* builder = Builder3();
        ASSERT_NE(builder, nullptr);
        ASSERT_EQ(builder->CurrentMode(), Level3SentenceBuilder::Mode::Voice)
            << "the step opens for speaking";
        TapOn(builderPath + "/Mic");
        if (byVoice) {
            ASSERT_TRUE(Until([&] { return builder->IsRecording(); }, 2));
            ASSERT_TRUE(RecordFor(8000)); // half a second of speech into the disk microphone
            TapOn(builderPath + "/Mic");  // stop: recognition, then the LLM's verdict
            ASSERT_TRUE(Until([&] { return Shown(builderPath + "/Feedback"); }, 60));
            ExpectFeedbackFits(builderPath + "/Feedback");
            EXPECT_TRUE(testsupport::HiddenUnderCard(*Get<FeedbackPanel>(builderPath + "/Feedback"),
                                                     *Get<Label>(builderPath + "/RecordText")));
            EXPECT_EQ(Get<Label>(builderPath + "/Feedback/Text")->color, Level3SentenceBuilder::PASS_COLOR);
            EXPECT_EQ(llm.RequestCount(), 1);
            TapOn(builderPath + "/Feedback/Ok");
        } else {
            // No capture device: the recogniser refuses at once and says so; the learner goes to cards.
            ASSERT_TRUE(Shown(builderPath + "/Feedback"));
            ExpectFeedbackFits(builderPath + "/Feedback");
            EXPECT_EQ(Get<Label>(builderPath + "/Feedback/Text")->text,
                      "No microphone detected. Check your device and try again.\n(No microphone detected)");
            EXPECT_FALSE(builder->IsRecording());
            TapOn(builderPath + "/Feedback/Ok");
            Wait(0.5f);
            TapOn(builderPath + "/ModeSwitch");
            ASSERT_EQ(builder->CurrentMode(), Level3SentenceBuilder::Mode::Sentence);
            Frames(2, STEP);
            for (const std::string& word : builder->CorrectAnswers())
                TapFreeCard(builder->Cards(), word);
            TapOn(builderPath + "/Verify");
            // The sentence's speech is refused: "Next" at once, not after the guard.
            ASSERT_TRUE(Until([&] { return builder->IsNextMode(); }, 2));
            TapOn(builderPath + "/Verify");
        }
        GoNext("Canvas/SummaryPanel/Card/GoNext", 3, "Level4Scene");
    }

    // ---- level 4: the fork road, the square, Aunt Lin's dialogue with its answer ----

    void PlayLevel4() {
        TapOn("Canvas/ForkRoad/SquareButton");
        ASSERT_TRUE(Shown("Canvas/Square"));
        TapOn("Canvas/Square/People/LinAyi");
        ASSERT_TRUE(Until([&] { return FirstAnswer() != nullptr; }, 30));
        AnswerTheDialogue(4);
        ASSERT_TRUE(Until([&] { return Shown("Canvas/SummaryPanel"); }, 30));
        Wait(0.5f);
        testsupport::Screenshot("wholegame_level4_summary", STEP);
        GoNext("Canvas/SummaryPanel/Card/GoNext", 4, "ResultScene");
    }

    // ---- the review: every entry opened, every sound button pressed ----

    // Scrolls the grid with the wheel until the card lies wholly inside the scroll view: a line
    // at a time, turning round when a line took the card further away.
    void ScrollTo(GameObject* card) {
        GameObject* scroll = Find("Canvas/Scroll");
        auto view = RectTransform::Of(*scroll)->WorldCorners();
        const float viewLow = std::min(view[0].y, view[2].y), viewHigh = std::max(view[0].y, view[2].y);
        auto inView = [&] {
            auto c = RectTransform::Of(*card)->WorldCorners();
            return std::min(c[0].y, c[2].y) >= viewLow && std::max(c[0].y, c[2].y) <= viewHigh;
        };
        auto distance = [&] { return std::abs(CentreOf(*card).y - CentreOf(*scroll).y); };
        float lines = -1;
        for (int i = 0; i < 80 && !inView(); ++i) {
            const float before = distance();
            Input::QueueScroll(lines, CentreOf(*scroll));
            Frames(1, STEP);
            if (distance() > before) lines = -lines;
        }
        EXPECT_TRUE(inView()) << "the grid never brought entry " << card->name() << " into view";
    }
    // Presses every sound button of the open detail; the speech texts they ask for, in order.
    std::vector<std::string> PressEverySoundButton(bool speechExpected) {
        std::vector<GameObject*> buttons;
        for (GameObject* chip : Find("Canvas/Detail/Card/Pinyin")->Children())
            if (GameObject* b = chip->Find("PinyinSpeakBtn")) buttons.push_back(b);
        for (GameObject* use : Find("Canvas/Detail/Card/POS Entries")->Children())
            if (GameObject* b = use->Find("SentenceSpeakBtn")) buttons.push_back(b);
        std::vector<std::string> asked;
        for (GameObject* button : buttons) {
            const size_t before = host.SpeechRequests().size();
            TapButton(button);
            if (speechExpected) {
                // Each request reaches the fake before the next press can replace it.
                EXPECT_TRUE(Until([&] { return host.SpeechRequests().size() > before; }, 5));
                auto requests = host.SpeechRequests();
                if (requests.size() > before) asked.push_back(fakes::TtsRequestText(requests.back()));
            }
            Frames(2, STEP);
        }
        return asked;
    }
    void PlayReview(bool speechExpected) {
        Json vocabulary = Json::parse(Content::ReadText("assets/result/Vocabulary.json").value_or("{}"));
        std::vector<std::string> expected;
        for (auto& entry : vocabulary["entries"]) {
            for (auto& reading : entry["pinyins"])
                expected.push_back(reading["text"].get<std::string>());
            for (auto& use : entry["posEntries"])
                expected.push_back(use["sentenceCn"].get<std::string>());
        }
        GameObject* grid = Find("Canvas/Scroll/Grid");
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->ChildCount(), vocabulary["entries"].size());
        testsupport::Screenshot("wholegame_review_grid", STEP);
        std::vector<std::string> asked;
        for (size_t i = 0; i < grid->ChildCount(); ++i) {
            GameObject* card = grid->GetChild(i);
            SCOPED_TRACE("entry " + std::to_string(i));
            ScrollTo(card);
            TapButton(card);
            ASSERT_TRUE(Shown("Canvas/Detail"));
            Frames(1, STEP); // the frame ends: the chips of the entry before are gone
            EXPECT_EQ(Get<Label>("Canvas/Detail/Card/Header")->text, vocabulary["entries"][i]["word"]);
            for (auto& text : PressEverySoundButton(speechExpected))
                asked.push_back(text);
            Tap({20, 20}); // beside the card: the detail closes
            ASSERT_FALSE(Shown("Canvas/Detail"));
        }
        if (speechExpected) EXPECT_EQ(asked, expected);
        TapOn("Canvas/Top Bar/BackButton");
        ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
        Frames(30);
    }

    // ---- the map after it all, in this run and the next ----

    void ExpectMapAllDone() {
        for (const char* node : {"Node1", "Node2", "Node3", "Node4"})
            EXPECT_EQ(MarksOf(node), (maptest::Marks{true, false, false})) << node;
        EXPECT_EQ(MarksOf("NodeTrophy"), (maptest::Marks{false, true, true}));
    }
    void RelaunchAndFindAllDone() {
        Relaunch();
        ASSERT_TRUE(SceneManager::LoadSceneNow("LogInScene"));
        Frames(1);
        EXPECT_EQ(Get<InputField>("Canvas/Card/NicknameInput")->text(), NICKNAME);
        LogInAsTheLearner("");
        Frames(30);
        ExpectMapAllDone();
        for (int id = 1; id <= 4; ++id)
            EXPECT_TRUE(LevelFlag(id, "completed")) << "stored level " << id;
        testsupport::Screenshot("wholegame_map_all_done");
        TapOn(std::string(NODES) + "NodeTrophy");
        ASSERT_TRUE(Shown("Canvas/Map/PreviewPanel")) << "the trophy opens";
        TapOn("Canvas/Map/PreviewPanel/StartButton");
        ASSERT_TRUE(StepUntilScene("ResultScene"));
    }

    // The whole game from the first scene to the map after the review.
    void PlayTheWholeGame(bool withServices) {
        LogInAsTheLearner(NICKNAME);
        ASSERT_EQ(MarksOf("Node1"), (maptest::Marks{false, true, true}));
        ASSERT_NO_FATAL_FAILURE(StartFromTheMap("Node1", "Level1Scene"));
        ASSERT_NO_FATAL_FAILURE(PlayLevel1());
        ASSERT_NO_FATAL_FAILURE(PlayLevel2());
        ASSERT_NO_FATAL_FAILURE(PlayLevel3(withServices));
        ASSERT_NO_FATAL_FAILURE(PlayLevel4());
        ASSERT_NO_FATAL_FAILURE(PlayReview(withServices));
        ExpectMapAllDone();
        const long budget = withServices ? FRAME_BUDGET_WITH_SERVICES : FRAME_BUDGET_WITHOUT;
        EXPECT_LT(Time::frameCount(), budget) << "a wait took far longer than its answer";
    }
};

// A verdict as long as a model writes one: two sentences in English and in Chinese.
const std::string VERDICT =
    "Excellent! You described her blue shirt, her short red skirt and her long black hair clearly "
    "and in the right order.\n太棒了！你清楚地说出了她的蓝色衬衫、红色短裙和又长又黑的头发，顺序也完全正确。";

TEST_F(WholeGameTest, ANewLearnerPlaysEveryLevelAndTheReviewAndFindsItAllKept) {
    const std::string said = "她穿蓝色的衬衫和红色的短裙。她的头发又长又黑。";
    host.Recognition().Script({fakes::AsrReply::Partial("她穿蓝色的衬衫"), fakes::AsrReply::Final(said)});
    llm.Handle([](fakes::FakeHttpExchange& ex) {
        Json reply = {
            {"choices", Json::array({{{"index", 0},
                                      {"message",
                                       {{"role", "assistant"},
                                        {"content", Json{{"passed", true}, {"feedback", VERDICT}}.dump()}}},
                                      {"finish_reason", "stop"}}})}};
        ex.Respond(200, reply.dump(), {{"Content-Type", "application/json"}});
    });
    PlayTheWholeGame(true);
    if (HasFatalFailure()) return;
    EXPECT_EQ(host.RecognitionSessions(), 1);
    // The LLM heard what the recogniser heard.
    ASSERT_EQ(llm.RequestCount(), 1);
    EXPECT_NE(llm.Requests().front().body.find(said), std::string::npos);
    RelaunchAndFindAllDone();
}

TEST_F(WholeGameTest, WithoutCredentialsOrAMicrophoneEveryLevelStillEndsAndIsSaved) {
    SetCredentials(false);
    SetServiceCredentials(false);
    UseNoMicrophone();
    PlayTheWholeGame(false);
    if (HasFatalFailure()) return;
    EXPECT_EQ(host.SpeechRequests().size(), 0u) << "no speech was asked for";
    EXPECT_EQ(host.RecognitionSessions(), 0);
    EXPECT_EQ(llm.RequestCount(), 0);
    EXPECT_EQ(server.RequestCount(), 0);
    RelaunchAndFindAllDone();
}

} // namespace
