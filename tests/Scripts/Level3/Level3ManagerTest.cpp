// Level 3's flow over the shipped scene, with the speech and LLM fakes: the street and its
// bubbles, the greeting with Grandpa Xu, the step by cards, the spoken answer's verdicts (the
// request as sent, every way a reply can go wrong, the level's own 30 s limit, a late or stale
// reply dropped, the scene left mid-request), the resolution and summary, and one load of level 4.
#include "Level3/Level3Manager.h"
#include "Core/GameManager.h"
#include "Core/ProgressManager.h"
#include "Level3/Level3SentenceBuilder.h"

#include "Common/DeepSeekChatManager.h"
#include "Common/FeedbackPanel.h"

#include "engine/core/Json.h"
#include "engine/core/Text.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "tests/fakes/Gate.h"
#include "tests/support/FeedbackFit.h"
#include "tests/support/InView.h"
#include "tests/support/LevelPlay.h"
#include "tests/support/SceneJson.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/SpeechSceneTest.h"
#include "tests/support/VoiceSceneTest.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace engine;

namespace {

// SetUp redirects this host to the local LLM server, so request counts and recorded bodies are
// read from that server.
const char* LLM_HOST = "api.deepseek.com";
// TearDown searches the whole log for this exact text, so it must stay distinctive enough not to
// turn up in an ordinary log line.
const char* LLM_KEY = "sk-level3-5f0e2a9c7b41";
// The shipped step's sentence with its blanks filled. The request test expects it word for word in
// the user message, so a change to the scene's step must be matched here.
const char* FULL_SENTENCE = "她穿蓝色的衬衫和红色的短裙。她的头发又长又黑。";
const char* BUILDER = "Canvas/RecorderView/Builder";

// Puts the model's text into choices[0].message.content as a plain string, even when that text is
// itself JSON. A verdict thus has two layers, the envelope and the JSON inside content, and the
// cases below can spoil either one on its own.
std::string ChatReply(const std::string& content) {
    Json reply = {{"id", "x"},
                  {"object", "chat.completion"},
                  {"created", 1},
                  {"model", "deepseek-chat"},
                  {"choices", Json::array({{{"index", 0},
                                            {"message", {{"role", "assistant"}, {"content", content}}},
                                            {"finish_reason", "stop"}}})},
                  {"usage", {{"prompt_tokens", 1}, {"completion_tokens", 1}, {"total_tokens", 2}}}};
    // Dumping escapes the quotes and line breaks inside content, so callers can pass raw JSON or a
    // fenced block unchanged.
    return reply.dump();
}

class Level3ManagerTest : public testsupport::SpeechSceneTest {
protected:
    void SetUp() override {
        SpeechSceneTest::SetUp();
        setenv("TESSARYN_LLM_API_KEY", LLM_KEY, 1);
        env_.reset(); // one redirection for both services
        env_ = std::make_unique<fakes::NetTestEnv>(
            std::vector<std::pair<std::string, int>>{{TTS_HOST, server.Port()}, {LLM_HOST, llm.Port()}});
    }
    void TearDown() override {
        gate.Open();
        EXPECT_EQ(log.All().find(LLM_KEY), std::string::npos) << "a credential reached the log";
        unsetenv("TESSARYN_LLM_API_KEY");
        SpeechSceneTest::TearDown();
    }
    void OpenLevel() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelectionScene"));
        Frames(2);
        ASSERT_NE(GameManager::Instance(), nullptr);
        GameManager::Instance()->GoToLevel(3);
        ASSERT_TRUE(StepUntilScene("Level3Scene"));
        Frames(40);
    }
    static bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    static Level3SentenceBuilder* Builder() { return Get<Level3SentenceBuilder>(BUILDER); }
    static DialoguePanel* Dialogue() { return Get<DialoguePanel>("Canvas/Dialogue"); }
    static std::string FeedbackText() { return Get<Label>(std::string(BUILDER) + "/Feedback/Text")->text; }
    static Color FeedbackColour() { return Get<Label>(std::string(BUILDER) + "/Feedback/Text")->color; }
    static bool FeedbackShown() { return Shown(std::string(BUILDER) + "/Feedback"); }
    void TapPerson(const std::string& name) { TapOn("Canvas/Street/People/" + name); }
    // Plays the greeting through its answer: the recorder view opens on the first step.
    void PlayGreeting() {
        TapPerson("XuYeye");
        ASSERT_TRUE(PumpUntil([&] { return AnswerButton() != nullptr; }, std::chrono::seconds(30)));
        Tap(CentreOf(*AnswerButton()));
        ASSERT_TRUE(PumpUntil([&] { return Shown("Canvas/RecorderView"); }, std::chrono::seconds(30)));
        if (Builder()->CurrentMode() == Level3SentenceBuilder::Mode::Sentence) Builder()->OnModeSwitch();
    }
    // The first answer button of the line on show, once it offers one.
    static GameObject* AnswerButton() {
        auto answers = testsupport::AnswerButtons(Dialogue());
        return answers.empty() ? nullptr : &answers.front()->gameObject();
    }
    // The transcript as the recogniser would hand it over, then frames until the verdict shows.
    void Say(const std::string& transcript) {
        Builder()->OnVoiceTranscript.Invoke(transcript, Builder()->BuildFullSentence());
        ASSERT_TRUE(PumpUntil([&] { return FeedbackShown(); }));
    }
    // The home button as a learner meets it: the top hit at its place is the button itself.
    static void ExpectHomeOnTop(const char* when) {
        SCOPED_TRACE(when);
        GameObject* home = Find("Canvas/TopOrnament/HomeButton");
        ASSERT_NE(home, nullptr);
        auto hits = EventSystem::RaycastAll(CentreOf(*home));
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].gameObject, home) << hits[0].gameObject->Path();
    }
    void ReplyWith(int status, std::string body) {
        llm.Handle([status, body](fakes::FakeHttpExchange& ex) {
            ex.Respond(status, body, {{"Content-Type", "application/json"}});
        });
    }

    // Declared before the server and therefore destroyed after it, so a handler that is still
    // waiting never refers to a dead gate.
    fakes::Gate gate;
    fakes::FakeHttpsServer llm;
};

TEST_F(Level3ManagerTest, TheStreetTheGreetingTheCardsTheResolutionAndLevelFour) {
    OpenLevel();
    EXPECT_TRUE(Shown("Canvas/Street"));
    EXPECT_FALSE(Shown("Canvas/RecorderView"));
    // A tap on an ordinary person shows that person's bubble, and only that one.
    TapPerson("WangNainai");
    EXPECT_TRUE(Shown("Canvas/Street/People/WangNainai/Bubble"));
    EXPECT_EQ(Get<Label>("Canvas/Street/People/WangNainai/Bubble/BubbleTextChar")->text, "今天天气真好！");
    TapPerson("XiaoWen");
    EXPECT_FALSE(Shown("Canvas/Street/People/WangNainai/Bubble"));
    EXPECT_TRUE(Shown("Canvas/Street/People/XiaoWen/Bubble"));
    screentest::Screenshot("level3_street_bubble");

    // Grandpa Xu: every bubble goes and the greeting starts over the street.
    TapPerson("XuYeye");
    EXPECT_FALSE(Shown("Canvas/Street/People/XiaoWen/Bubble"));
    EXPECT_TRUE(Shown("Canvas/Dialogue/Panel"));
    ASSERT_TRUE(PumpUntil([&] { return AnswerButton() != nullptr; }, std::chrono::seconds(30)));
    EXPECT_EQ(Dialogue()->Step(), 1);
    Tap(CentreOf(*AnswerButton()));
    ASSERT_TRUE(PumpUntil([&] { return Shown("Canvas/RecorderView"); }, std::chrono::seconds(30)));
    ASSERT_TRUE(Builder()->HasStep());

    // From the recorder on, the street's people take no part: the steps never restart.
    TapPerson("XuYeye");
    EXPECT_TRUE(Shown("Canvas/RecorderView"));
    EXPECT_FALSE(Shown("Canvas/Dialogue/Panel"));

    // By cards: every answer into its blank, Check; the sentence is spoken, then Next.
    if (Builder()->CurrentMode() == Level3SentenceBuilder::Mode::Voice) Builder()->OnModeSwitch();
    for (const std::string& word : Builder()->CorrectAnswers())
        Builder()->OnWordSelected(word);
    TapOn(std::string(BUILDER) + "/Verify");
    ASSERT_TRUE(PumpUntil([&] { return Builder()->IsNextMode(); }, std::chrono::seconds(30)));
    EXPECT_EQ(llm.RequestCount(), 0) << "a right card answer asks the LLM nothing";
    TapOn(std::string(BUILDER) + "/Verify"); // Next: the last step is done
    EXPECT_FALSE(Shown("Canvas/RecorderView"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("Canvas/SummaryPanel"); }, std::chrono::seconds(30)));

    GameObject* goNext = Find("Canvas/SummaryPanel/Card/GoNext");
    Tap(CentreOf(*goNext));
    Tap(CentreOf(*goNext));
    ASSERT_TRUE(StepUntilScene("Level4Scene"));
    Scene* level4 = SceneManager::ActiveScene();
    Frames(90);
    EXPECT_EQ(SceneManager::ActiveScene(), level4) << "level 4 opens once";
    auto progress = Json::parse(PlayerPrefs::GetString(ProgressManager::LEVELS_KEY));
    for (auto& level : progress) {
        if (level["id"] == 3) EXPECT_TRUE(level["completed"].get<bool>());
        if (level["id"] == 4) EXPECT_TRUE(level["unlocked"].get<bool>());
    }
}

// Grandpa Xu asks; the answers are the learner's, on the learner's mirrored line, and they show
// together with his whole question (picture, pinyin row and text) in the chat.
TEST_F(Level3ManagerTest, TheGreetingsAnswersAreTheLearnersAndShowWithTheQuestionTheyAnswer) {
    OpenLevel();
    TapPerson("XuYeye");
    ASSERT_TRUE(PumpUntil([&] { return AnswerButton() != nullptr; }, std::chrono::seconds(30)));
    Frames(1, STEP);
    DialogueLineView* answers = Dialogue()->CurrentLineView();
    EXPECT_EQ(Get<Label>("Canvas/Dialogue/Panel/Chat/Content/DialogueLine/SpeakerName")->text, "徐爷爷");
    EXPECT_EQ(answers->gameObject().Find("SpeakerName")->GetComponent<Label>()->text, "我");
    auto* picture = answers->gameObject().Find("Speaker")->GetComponent<Image>();
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite->ContentPath(), "sprites/people/learner.png");
    EXPECT_EQ(picture->rectTransform()->localScale.x, -1) << "mirrored to face Grandpa Xu";
    EXPECT_TRUE(testsupport::AnsweredLineInView(Dialogue()));
    screentest::Screenshot("level3_greeting_answers");
}

// A copy of the shipped content whose level-3 scene has its manager's fields changed by `edit`.
class Level3ManagerVariantTest : public Level3ManagerTest {
protected:
    void UseShippedContentWith(const std::function<void(Json&)>& edit) {
        UseContentCopy();
        Json scene = ReadCopy("scenes/Level3Scene.json");
        edit(testsupport::ComponentAt(scene, "Level3", "Level3Manager"));
        WriteCopy("scenes/Level3Scene.json", scene);
    }
    // A dialogue asset of the test's own, with the shipped greeting and no resolution.
    void WriteDialogueWithoutResolution() {
        Json dialogue = ReadCopy("assets/level3/Level3Dialogue.json");
        dialogue.erase("successLines");
        WriteCopy("own/Level3Dialogue.json", dialogue);
    }
    // The one step by cards, then Next.
    void AnswerByCards() {
        if (Builder()->CurrentMode() == Level3SentenceBuilder::Mode::Voice) Builder()->OnModeSwitch();
        for (const std::string& word : Builder()->CorrectAnswers())
            Builder()->OnWordSelected(word);
        TapOn(std::string(BUILDER) + "/Verify");
        ASSERT_TRUE(PumpUntil([&] { return Builder()->IsNextMode(); }, std::chrono::seconds(30)));
        TapOn(std::string(BUILDER) + "/Verify");
    }
    bool Level3Completed() {
        auto progress = Json::parse(PlayerPrefs::GetString(ProgressManager::LEVELS_KEY, "[]"));
        for (auto& level : progress)
            if (level["id"] == 3) return level["completed"].get<bool>();
        return false;
    }
};

TEST_F(Level3ManagerVariantTest, WithoutAGreetingTheKeyPersonOpensTheRecorderAtOnce) {
    UseShippedContentWith([](Json& manager) { manager.erase("_dialogue"); });
    OpenLevel();
    TapPerson("XuYeye");
    EXPECT_TRUE(Shown("Canvas/RecorderView"));
    EXPECT_TRUE(Builder()->HasStep());
    // Without a resolution either, the last step goes straight to the summary.
    AnswerByCards();
    EXPECT_TRUE(Shown("Canvas/SummaryPanel"));
}

TEST_F(Level3ManagerVariantTest, WithoutAResolutionTheSummaryFollowsTheLastStep) {
    UseShippedContentWith([](Json& manager) { manager["_dialogue"] = "own/Level3Dialogue.json"; });
    WriteDialogueWithoutResolution();
    OpenLevel();
    PlayGreeting();
    AnswerByCards();
    EXPECT_TRUE(Shown("Canvas/SummaryPanel"));
    EXPECT_FALSE(Shown("Canvas/Dialogue/Panel"));
}

TEST_F(Level3ManagerVariantTest, WithoutASummaryTheLevelCompletesAndLevelFourOpens) {
    UseShippedContentWith([](Json& manager) {
        manager.erase("_summaryPanel");
        manager["_dialogue"] = "own/Level3Dialogue.json";
    });
    WriteDialogueWithoutResolution();
    OpenLevel();
    PlayGreeting();
    AnswerByCards();
    ASSERT_TRUE(StepUntilScene("Level4Scene"));
    EXPECT_TRUE(Level3Completed());
}

// From the street to the summary the home button lies above every view, panel and verdict, and
// leaves without completing the level.
TEST_F(Level3ManagerVariantTest, TheHomeButtonLiesAboveEveryViewOfTheLevel) {
    ReplyWith(200, ChatReply(R"({"passed": false, "feedback": "Say the skirt.\n说说裙子。"})"));
    OpenLevel();
    ExpectHomeOnTop("the street");
    TapPerson("XuYeye");
    ASSERT_TRUE(PumpUntil([&] { return AnswerButton() != nullptr; }, std::chrono::seconds(30)));
    ExpectHomeOnTop("the greeting");
    Tap(CentreOf(*AnswerButton()));
    ASSERT_TRUE(PumpUntil([&] { return Shown("Canvas/RecorderView"); }, std::chrono::seconds(30)));
    ExpectHomeOnTop("the recorder view");
    Say("她穿蓝色的衬衫");
    ExpectHomeOnTop("a verdict");
    TapOn(std::string(BUILDER) + "/Feedback/Ok");
    ASSERT_TRUE(PumpUntil([&] { return !FeedbackShown(); }));
    AnswerByCards();
    ASSERT_TRUE(PumpUntil([&] { return Shown("Canvas/Dialogue/Panel"); }, std::chrono::seconds(30)));
    ExpectHomeOnTop("the resolution");
    ASSERT_TRUE(PumpUntil([&] { return Shown("Canvas/SummaryPanel"); }, std::chrono::seconds(30)));
    ExpectHomeOnTop("the summary");
    screentest::Screenshot("level3_summary_home");
    TapOn("Canvas/TopOrnament/HomeButton");
    ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
    EXPECT_FALSE(Level3Completed());
}

TEST_F(Level3ManagerTest, TheHomeButtonOpensTheMapOnce) {
    OpenLevel();
    TapOn("Canvas/TopOrnament/HomeButton");
    TapOn("Canvas/TopOrnament/HomeButton");
    ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
    Scene* map = SceneManager::ActiveScene();
    Frames(90);
    EXPECT_EQ(SceneManager::ActiveScene(), map);
}

TEST_F(Level3ManagerTest, TheHomeButtonLeavesWhileTheRecorderViewIsOpen) {
    OpenLevel();
    PlayGreeting();
    ExpectHomeOnTop("the recorder view");
    screentest::Screenshot("level3_recorder_home");
    TapOn("Canvas/TopOrnament/HomeButton");
    EXPECT_TRUE(StepUntilScene("LevelSelectionScene"));
}

// The recorder view opens below the level's top bar, in either mode: nothing of it lies under the
// bar or its home button, which read as the bar's own, and all the view holds lies on its panel.
TEST_F(Level3ManagerTest, TheRecorderViewLiesBelowTheTopBarInEitherMode) {
    OpenLevel();
    PlayGreeting();
    const Rect bar = testsupport::ScreenRectOf(*RectTransform::Of(*Find("Canvas/TopOrnament")));
    GameObject* panel = Find("Canvas/RecorderView/Panel");
    ASSERT_NE(panel, nullptr);
    const Rect card = testsupport::ScreenRectOf(*RectTransform::Of(*panel));
    for (const char* mode : {"voice", "cards"}) {
        SCOPED_TRACE(mode);
        Frames(1, STEP);
        EXPECT_TRUE(testsupport::DrawnClearOf(*panel, bar, 8));
        for (GameObject* part : Find(BUILDER)->Children())
            if (part->activeSelf()) EXPECT_TRUE(testsupport::DrawnWhollyInside(*part, card));
        TapOn(std::string(BUILDER) + "/ModeSwitch");
    }
    EXPECT_EQ(Builder()->CurrentMode(), Level3SentenceBuilder::Mode::Voice) << "both modes were seen";
}

TEST_F(Level3ManagerTest, TheEvaluationRequestCarriesTheFixedPromptAndTheTranscript) {
    ReplyWith(200, ChatReply(R"({"passed": true, "feedback": "Well said!\n说得好！", "confidence": 90})"));
    OpenLevel();
    PlayGreeting();
    Say("她穿蓝色的衬衫。");
    ASSERT_EQ(llm.RequestCount(), 1);
    Json body = Json::parse(llm.Requests().front().body);
    const std::string system = body["messages"][0]["content"].get<std::string>();
    EXPECT_EQ(body["messages"][0]["role"], "system");
    EXPECT_EQ(system, Level3Manager::DS_SYSTEM_PROMPT);
    EXPECT_EQ(std::count(system.begin(), system.end(), '\n'), 24);
    EXPECT_EQ(Text::Utf16Length(system), 797u);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(system.data()), system.size(), digest);
    char hex[2 * SHA256_DIGEST_LENGTH + 1];
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_EQ(std::string(hex), "59591aeb3ec6ac9002e310b7da406ebb1008c7063de3f573b293ad56de983b97");
    EXPECT_EQ(body["messages"][1]["content"].get<std::string>(),
              std::string("### 标准答案 ###\n") + FULL_SENTENCE +
                  "\n\n### 用户实际输入 ###\n\"她穿蓝色的衬衫。\"");
}

TEST_F(Level3ManagerTest, EveryWayAReplyCanGoShowsItsVerdict) {
    const Color pass = Level3SentenceBuilder::PASS_COLOR, fail = Level3SentenceBuilder::FAIL_COLOR;
    const std::string said = "她穿蓝色的衬衫和红色的短裙。她的头发又长又黑。";
    const std::string heard = "你朗读的句子：\n" + said + "\n\n";
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string message;
        Color colour;
    };
    const Case cases[] = {
        {"pass", 200, ChatReply(R"({"passed": true, "feedback": "Great!\n很好！"})"),
         heard + "Great!\n很好！", pass},
        {"fail", 200, ChatReply(R"({"passed": false, "feedback": "Say the skirt.\n说说裙子。"})"),
         heard + "Say the skirt.\n说说裙子。", fail},
        {"fenced json", 200, ChatReply("```JSON\n{\"passed\": true, \"feedback\": \"OK\\n好\"}\n```"),
         heard + "OK\n好", pass},
        {"passed of the wrong type", 200, ChatReply(R"({"passed": "yes", "feedback": "Hm\n嗯"})"),
         heard + "Hm\n嗯", fail},
        {"prose", 200, ChatReply("Well done, that was right."), Level3Manager::NETWORK_MESSAGE, fail},
        {"no feedback", 200, ChatReply(R"({"passed": true})"), Level3Manager::NO_VERDICT_MESSAGE, fail},
        {"empty feedback", 200, ChatReply(R"({"passed": true, "feedback": ""})"),
         Level3Manager::NO_VERDICT_MESSAGE, fail},
        {"empty reply", 200, ChatReply(""), Level3Manager::NO_VERDICT_MESSAGE, fail},
        {"HTTP 500", 500, R"({"error": "busy"})", Level3Manager::NETWORK_MESSAGE, fail},
        {"no choices", 200, R"({"id": "x", "choices": []})", Level3Manager::NETWORK_MESSAGE, fail},
        {"rich text stays text", 200, ChatReply(R"({"passed": true, "feedback": "<color=red>x</color>"})"),
         heard + "<color=red>x</color>", pass},
    };
    OpenLevel();
    PlayGreeting();
    for (const Case& c : cases) {
        ReplyWith(c.status, c.body);
        Say(said);
        EXPECT_EQ(FeedbackText(), c.message) << c.name;
        EXPECT_EQ(FeedbackColour(), c.colour) << c.name;
        TapOn(std::string(BUILDER) + "/Feedback/Ok");
        Frames(30);
        if (c.colour == pass) { // a confirmed pass moves on: back to the step for the next case
            EngineTest::Reset();
            ResetInput();
            PlayerPrefs::Open(StoreFile());
            OpenLevel();
            PlayGreeting();
        }
    }
}

TEST_F(Level3ManagerTest, WithoutAKeyOrAClientTheVerdictSaysSo) {
    unsetenv("TESSARYN_LLM_API_KEY");
    OpenLevel();
    PlayGreeting();
    Say("她穿蓝色的衬衫。");
    EXPECT_EQ(FeedbackText(), Level3Manager::NETWORK_MESSAGE);
    EXPECT_EQ(llm.RequestCount(), 0);
    TapOn(std::string(BUILDER) + "/Feedback/Ok");
    Frames(30);
    GameObject::Destroy(GameManager::Instance()->DeepSeek());
    Frames(1);
    Say("她穿蓝色的衬衫。");
    EXPECT_EQ(FeedbackText(), Level3Manager::NO_CLIENT_MESSAGE);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Level3Manager] DeepSeekChatManager not available"));
}

TEST_F(Level3ManagerTest, ASilentServerEndsAtTheLevelsLimitAndItsLateReplyIsDropped) {
    llm.Handle([this](fakes::FakeHttpExchange& ex) {
        ex.WaitFor(gate);
        ex.Respond(200, ChatReply(R"({"passed": true, "feedback": "late\n迟了"})"));
    });
    OpenLevel();
    PlayGreeting();
    Builder()->OnVoiceTranscript.Invoke("她穿蓝色的衬衫。", Builder()->BuildFullSentence());
    const float asked = Time::time();
    while (Time::time() < asked + 29.9f)
        Frames(1, 0.1f);
    EXPECT_FALSE(FeedbackShown());
    while (Time::time() < asked + 30.2f)
        Frames(1, 0.1f);
    ASSERT_TRUE(FeedbackShown());
    EXPECT_EQ(FeedbackText(), Level3Manager::NETWORK_MESSAGE);
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !GameManager::Instance()->DeepSeek()->IsBusy(); }));
    Frames(10);
    EXPECT_EQ(FeedbackText(), Level3Manager::NETWORK_MESSAGE) << "the late reply changes nothing";
}

TEST_F(Level3ManagerTest, ASceneLeftMidRequestTouchesNothingWhenTheReplyComes) {
    llm.Handle([this](fakes::FakeHttpExchange& ex) {
        ex.WaitFor(gate);
        ex.Respond(200, ChatReply(R"({"passed": true, "feedback": "ok\n好"})"));
    });
    OpenLevel();
    PlayGreeting();
    Builder()->OnVoiceTranscript.Invoke("她穿蓝色的衬衫。", Builder()->BuildFullSentence());
    Frames(5);
    GameManager::Instance()->BackToMap();
    ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !GameManager::Instance()->DeepSeek()->IsBusy(); }));
    Frames(10);
    EXPECT_EQ(ActiveSceneName(), "LevelSelectionScene");
}

} // namespace

namespace {

// The whole level by voice: the microphone (the disk driver), the recogniser's transcript from
// the speech host, the LLM's verdict, the confirmation, the resolution and level 4.
class Level3ManagerVoiceTest : public testsupport::VoiceSceneTest {
protected:
    // The map, level 3, the greeting through its answer, and the recorder view in voice mode.
    void EnterRecorder() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelectionScene"));
        Frames(2);
        GameManager::Instance()->GoToLevel(3);
        ASSERT_TRUE(StepUntilScene("Level3Scene"));
        Frames(40);
        TapOn("Canvas/Street/People/XuYeye");
        auto answer = []() -> GameObject* {
            auto answers = testsupport::AnswerButtons(Get<DialoguePanel>("Canvas/Dialogue"));
            return answers.empty() ? nullptr : &answers.front()->gameObject();
        };
        ASSERT_TRUE(PumpUntil([&] { return answer() != nullptr; }, std::chrono::seconds(30)));
        Tap(CentreOf(*answer()));
        ASSERT_TRUE(
            PumpUntil([&] { return Find("Canvas/RecorderView")->activeSelf(); }, std::chrono::seconds(30)));
        builder = Get<Level3SentenceBuilder>(BUILDER);
        if (builder->CurrentMode() == Level3SentenceBuilder::Mode::Sentence)
            TapOn(std::string(BUILDER) + "/ModeSwitch");
        ASSERT_EQ(builder->CurrentMode(), Level3SentenceBuilder::Mode::Voice);
    }
    // A second of speech between two taps on the microphone, then frames until the verdict shows.
    void SpeakAndAwaitTheVerdict() {
        TapOn(std::string(BUILDER) + "/Mic"); // start
        ASSERT_TRUE(PumpUntil([&] { return builder->IsRecording(); }));
        for (int i = 0; i < 64; ++i)
            Frames(1, STEP);
        TapOn(std::string(BUILDER) + "/Mic"); // stop: recognise, then judge
        ASSERT_TRUE(PumpUntil([&] { return Find(std::string(BUILDER) + "/Feedback")->activeInHierarchy(); },
                              std::chrono::seconds(30)));
    }
    // The LLM's reply to every request: this verdict as its pure JSON.
    void JudgeWith(bool passed, const std::string& feedback) {
        const std::string content =
            Json{{"passed", passed}, {"feedback", feedback}, {"confidence", 90}}.dump();
        llm.Handle([content](fakes::FakeHttpExchange& ex) {
            ex.Respond(200, ChatReply(content), {{"Content-Type", "application/json"}});
        });
    }
    static FeedbackPanel* Feedback() { return Get<FeedbackPanel>(std::string(BUILDER) + "/Feedback"); }
    // While the verdict shows, the status line still says what the builder did last; the card
    // covers it whole, so the learner never reads "Evaluating..." beside a verdict.
    static void ExpectTheStatusLineUnderTheCard() {
        auto* status = Get<Label>(std::string(BUILDER) + "/RecordText");
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->gameObject().activeInHierarchy());
        EXPECT_EQ(status->text, "Evaluating...");
        EXPECT_TRUE(testsupport::HiddenUnderCard(*Feedback(), *status));
    }

    Level3SentenceBuilder* builder = nullptr;
};

TEST_F(Level3ManagerVoiceTest, ASpokenAnswerJudgedRightFinishesTheLevel) {
    const std::string said = "她穿蓝色的衬衫和红色的短裙，她的头发又长又黑。";
    host.Recognition().Script({fakes::AsrReply::Partial("她穿蓝色的衬衫"), fakes::AsrReply::Final(said)});
    llm.Handle([](fakes::FakeHttpExchange& ex) {
        ex.Respond(200,
                   ChatReply(R"({"passed": true, "feedback": "Perfect!\n完全正确！", "confidence": 95})"),
                   {{"Content-Type", "application/json"}});
    });
    EnterRecorder();
    screentest::Screenshot("level3_builder_voice");

    SpeakAndAwaitTheVerdict();
    auto* feedback = Get<Label>(std::string(BUILDER) + "/Feedback/Text");
    EXPECT_EQ(feedback->text, "你朗读的句子：\n" + said + "\n\nPerfect!\n完全正确！");
    EXPECT_EQ(feedback->color, Level3SentenceBuilder::PASS_COLOR);
    ASSERT_EQ(llm.RequestCount(), 1);
    ExpectTheStatusLineUnderTheCard();
    screentest::Screenshot("level3_feedback_pass");

    TapOn(std::string(BUILDER) + "/Feedback/Ok");
    ASSERT_TRUE(
        PumpUntil([&] { return Find("Canvas/SummaryPanel")->activeSelf(); }, std::chrono::seconds(40)));
    TapOn("Canvas/SummaryPanel/Card/GoNext");
    ASSERT_TRUE(StepUntilScene("Level4Scene"));
}

// What a model answers in practice: two sentences in English (about 130 letters) and their
// Chinese (about 50 characters). A failed attempt, then a passed one: each verdict lies inside its
// card and above its OK button, which still takes the learner on.
TEST_F(Level3ManagerVoiceTest, LongBilingualVerdictsLieInsideTheirPanelAttemptAfterAttempt) {
    const std::string first = "她穿蓝色的衬衫和红色的裙子。";
    const std::string second = "她穿蓝色的衬衫和红色的短裙，她的头发又长又黑。";
    EnterRecorder();
    struct Attempt {
        const char* name;
        std::string said;
        bool passed;
        std::string feedback;
    };
    const Attempt attempts[] = {
        {"level3_feedback_fail_long", first, false,
         "Good try! You described the blue shirt and the red skirt, but the skirt should be short and "
         "you did not mention her long black hair.\n"
         "不错的尝试！你说了蓝色的衬衫和红色的裙子，但是裙子应该是短裙，你也没有说她又黑又长的头发。"},
        {"level3_feedback_pass_long", second, true,
         "Excellent! You described her blue shirt, her short red skirt and her long black hair "
         "clearly and in the right order.\n"
         "太棒了！你清楚地说出了她的蓝色衬衫、红色短裙和又长又黑的头发，顺序也完全正确。"},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.name);
        host.Recognition().Script({fakes::AsrReply::Final(a.said)});
        JudgeWith(a.passed, a.feedback);
        SpeakAndAwaitTheVerdict();
        ASSERT_EQ(Feedback()->FeedbackText()->text, "你朗读的句子：\n" + a.said + "\n\n" + a.feedback);
        EXPECT_TRUE(testsupport::FeedbackFits(*Feedback()));
        ExpectTheStatusLineUnderTheCard();
        screentest::Screenshot(a.name);
        TapOn(std::string(BUILDER) + "/Feedback/Ok");
        Frames(40);
        EXPECT_FALSE(Feedback()->IsActive()) << "the OK button took the tap";
    }
    ASSERT_TRUE(
        PumpUntil([&] { return Find("Canvas/SummaryPanel")->activeSelf(); }, std::chrono::seconds(40)))
        << "the passed attempt ends the steps";
    EXPECT_EQ(llm.RequestCount(), 2);
}

} // namespace
