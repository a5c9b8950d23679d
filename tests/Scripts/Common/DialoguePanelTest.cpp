// The dialogue runner on the shipped panel and templates, with the speech fake serving a 1.5 s
// tone: how each wait ends (finish, failure, silent cancel, guard, a late finish), the chat log
// and its scrolling, picks and their speech, restarts, Stop, and broken templates.
#include "tests/Scripts/Common/DialogueTestScene.h"

#include "engine/ui/Button.h"
#include "tests/support/InView.h"
#include "tests/support/ScreenTestSupport.h"

#include <filesystem>

using namespace engine;
using namespace dialoguetest;

namespace {

class DialoguePanelTest : public DialogueSceneTest {};

TEST_F(DialoguePanelTest, EveryWaitEndsOnceAndTheDialogueGoesOn) {
    // Each row: how the first line's speech ends, and when the second line must appear after the
    // reference moment (the clip's start, the failure, the cancel, or the speak call).
    enum class Ending { Finish, Failure, SilentCancel, Guard, LateFinishAfterFailure };
    struct Row {
        const char* name;
        Ending ending;
        double after;
    };
    const Row rows[] = {
        {"finish: 1.7 s after the clip starts", Ending::Finish, 1.7},
        {"failure: the pause after the failure", Ending::Failure, 1.5},
        {"cancelled without a finish: the pause after it stops", Ending::SilentCancel, 1.5},
        {"no answer: the guard, then the pause", Ending::Guard, DialoguePanel::SPEECH_GUARD_SECONDS + 1.5},
        {"a late finish after a failure moves nothing", Ending::LateFinishAfterFailure, 1.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        audioStarts.clear();
        failures.clear();
        completes = 0;
        fakes::Gate gate; // opened at the end of the row, so the server's thread lets go
        if (row.ending == Ending::Failure || row.ending == Ending::LateFinishAfterFailure)
            server.RespondWith(500, R"({"code": 50000000, "message": "busy"})");
        else if (row.ending == Ending::SilentCancel || row.ending == Ending::Guard)
            server.Handle([this, &gate](fakes::FakeHttpExchange& ex) {
                ex.WaitFor(gate);
                ServeMp3(ex, tone);
            });
        else
            ServeTone();

        DialoguePanel* panel = LoadPanel();
        const double spoke = Time::timeAsDouble();
        panel->StartDialogue({Plain("第一句"), Plain("第二句")});
        ASSERT_EQ(Views().size(), 1u);
        EXPECT_TRUE(panel->WaitingForSpeech());

        double reference = spoke;
        switch (row.ending) {
        case Ending::Finish:
            ASSERT_TRUE(PumpUntil([&] { return !audioStarts.empty(); }));
            reference = audioStarts[0];
            break;
        case Ending::Failure:
        case Ending::LateFinishAfterFailure:
            ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }));
            reference = failures[0];
            break;
        case Ending::SilentCancel:
            Seconds(0.5);
            reference = Time::timeAsDouble();
            Router()->Stop(); // as a newer request or a dropped clip leaves it: no event at all
            break;
        case Ending::Guard:
            break;
        }
        if (row.ending == Ending::LateFinishAfterFailure) {
            Seconds(0.5);
            Router()->OnPlaybackFinished(); // the finish of some request, after this wait ended
            EXPECT_EQ(Views().size(), 1u) << "the late finish did not advance";
        }
        const double secondAt = StepUntilViews(2, 40);
        ASSERT_GT(secondAt, 0);
        EXPECT_NEAR(secondAt - reference, row.after, 2 * STEP);
        EXPECT_EQ(Views().size(), 2u);
        EXPECT_EQ(completes, 0);
        gate.Open();
        // The second line ends too, the same way, and the dialogue completes once.
        StepUntilViews(3, 30);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(Views().size(), 2u);
        Reset();
    }
}

TEST_F(DialoguePanelTest, PlainLinesAreSpokenAppendedAndScrolledIntoViewThenCompleteOnce) {
    DialoguePanel* panel = LoadPanel();
    std::vector<DialogueLine> lines;
    for (int i = 0; i < 5; ++i)
        lines.push_back(Plain("第" + std::to_string(i) + "句", "dì " + std::to_string(i) + " jù",
                              "voice-" + std::to_string(i)));
    panel->StartDialogue(lines);
    auto* scroll = Get<ScrollRect>("Canvas/Dialogue/Panel/Chat");
    ASSERT_NE(scroll, nullptr);
    for (size_t i = 1; i <= lines.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Views().size(), i);
        DialogueLineView* newest = Views().back();
        EXPECT_EQ(TextOf(newest, "TextArea/Text"), lines[i - 1].dialogueText);
        EXPECT_EQ(TextOf(newest, "TextArea/Pinyin"), lines[i - 1].pinyin);
        EXPECT_EQ(TextOf(newest, "SpeakerName"), "小文");
        // The newest line sits at the bottom of the view once the log is taller than it.
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), i < 4 ? 1.0f : 0.0f, 1e-3f);
        if (i >= 4)
            EXPECT_NEAR(RectTransform::Of(newest->gameObject())->WorldCorners()[0].y,
                        RectTransform::Of(scroll->gameObject())->WorldCorners()[0].y, 13)
                << "the bottom padding only";
        // Each line's text went out with the line's voice.
        ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= static_cast<int>(i); }));
        const std::string body = server.Requests()[i - 1].body;
        EXPECT_NE(body.find(lines[i - 1].dialogueText), std::string::npos) << body;
        EXPECT_NE(body.find("voice-" + std::to_string(i - 1)), std::string::npos) << body;
        StepUntilViews(i + 1, 10);
    }
    EXPECT_EQ(completes, 1);
    // Further finish events (speech started elsewhere) change nothing.
    Router()->OnPlaybackFinished();
    EXPECT_EQ(completes, 1);
    // Advance after the end raises the completion again, as the owners expect.
    panel->Advance();
    EXPECT_EQ(completes, 2);
}

// The learner replays the line while the panel waits: the newer request replaces the first one
// (which ends silently), and the panel goes on at the finish of the one that plays.
TEST_F(DialoguePanelTest, ReplayingTheLineWhileItWaitsMovesOnAtTheReplaysFinish) {
    DialoguePanel* panel = LoadPanel();
    panel->StartDialogue({Plain("一"), Plain("二")});
    ASSERT_TRUE(PumpUntil([&] { return audioStarts.size() == 1; }));
    Seconds(0.5);
    Tap(CentreOf(*Views()[0]->gameObject().Find("TextArea/SpeakBtn")));
    ASSERT_TRUE(PumpUntil([&] { return audioStarts.size() == 2; }));
    EXPECT_EQ(Views().size(), 1u) << "the first clip's finish never came";
    const double next = StepUntilViews(2, 5);
    EXPECT_NEAR(next - audioStarts[1], 1.7, 2 * STEP);
}

TEST_F(DialoguePanelTest, WithoutTheFacadeEachLineFollowsAfterThePause) {
    DialoguePanel* panel = LoadPanel(false);
    panel->StartDialogue({Plain("一"), Plain("二"), Plain("三")});
    const double start = Time::timeAsDouble();
    for (size_t n : {2u, 3u}) {
        const double at = StepUntilViews(n, 5);
        EXPECT_NEAR(at - start, 1.5 * static_cast<double>(n - 1), 2 * STEP * static_cast<double>(n - 1));
    }
    EXPECT_EQ(completes, 0);
    Seconds(1.6);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(DialoguePanelTest, APickShowsTheIndicatorLocksTheAnswersAndIsSpokenBeforeItIsReported) {
    DialoguePanel* panel = LoadPanel();
    panel->StartDialogue(
        {Choices({Answer("好的", "OK", "hǎo de"), Answer("不要", "No", "bú yào")}, "voice-me"),
         Plain("谢谢")});
    ASSERT_EQ(Views().size(), 1u);
    DialogueLineView* view = Views()[0];
    EXPECT_FALSE(panel->WaitingForSpeech()) << "the line with choices is not spoken";
    EXPECT_FALSE(Shown(view, "TextArea"));
    ASSERT_TRUE(Shown(view, "Choices"));
    GameObject* choices = view->gameObject().Find("Choices");
    ASSERT_EQ(choices->ChildCount(), 2u);
    GameObject* second = choices->GetChild(1);
    EXPECT_EQ(TextOf(view, "Choices/ChoiceButton/Text"), "好的");
    auto labels = second->GetComponentsInChildren<Label>();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text, "不要");
    EXPECT_EQ(labels[1]->text, "No");
    Seconds(1);
    EXPECT_EQ(server.RequestCount(), 0);

    Tap(CentreOf(*second));
    const double pickedAt = Time::timeAsDouble();
    EXPECT_TRUE(second->Find("ChooseIndicator")->activeSelf());
    EXPECT_FALSE(choices->GetChild(0)->Find("ChooseIndicator")->activeSelf());
    for (GameObject* b : choices->Children())
        EXPECT_FALSE(b->GetComponent<Button>()->interactable);
    Tap(CentreOf(*choices->GetChild(0))); // locked: a second pick is impossible
    Seconds(0.5 - 3 * STEP);
    EXPECT_FALSE(Shown(view, "TextArea"));
    Seconds(3 * STEP);
    // The answer stands where the text stood; it is spoken with the line's voice.
    EXPECT_TRUE(Shown(view, "TextArea"));
    EXPECT_FALSE(Shown(view, "Choices"));
    EXPECT_EQ(TextOf(view, "TextArea/Text"), "不要");
    EXPECT_EQ(TextOf(view, "TextArea/Pinyin"), "bú yào");
    EXPECT_NEAR(Time::timeAsDouble() - pickedAt, 0.5, 2 * STEP);
    EXPECT_TRUE(panel->WaitingForSpeech());
    EXPECT_TRUE(picks.empty()) << "reported only when its speech has finished";
    ASSERT_TRUE(PumpUntil([&] { return !audioStarts.empty(); }));
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_NE(server.Requests()[0].body.find("不要"), std::string::npos);
    EXPECT_NE(server.Requests()[0].body.find("voice-me"), std::string::npos);
    Seconds(1.7 + STEP);
    ASSERT_EQ(picks, std::vector<std::string>{"不要"});
    EXPECT_EQ(pickSteps, std::vector<int>{0});
    // The owner decides when to go on.
    Seconds(3);
    EXPECT_EQ(Views().size(), 1u);
    panel->Advance();
    EXPECT_EQ(Views().size(), 2u);
}

TEST_F(DialoguePanelTest, APickIsReportedAtOnceWhenItCannotBeSpoken) {
    struct Row {
        const char* name;
        bool manager;
        bool credentials;
        std::string answer;
    };
    const Row rows[] = {{"a blank answer is not spoken", true, true, "  "},
                        {"no facade", false, true, "好的"},
                        {"the facade refuses (no credentials)", true, false, "好的"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        picks.clear();
        pickTimes.clear();
        SetCredentials(row.credentials);
        DialoguePanel* panel = LoadPanel(row.manager);
        panel->StartDialogue({Choices({Answer(row.answer, "OK", "hǎo de")})});
        Tap(CentreOf(*Views()[0]->gameObject().Find("Choices")->GetChild(0)));
        const double tapped = Time::timeAsDouble();
        Seconds(0.5 + STEP);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_NEAR(pickTimes[0] - tapped, 0.5, 2 * STEP);
        EXPECT_FALSE(panel->WaitingForSpeech());
        EXPECT_EQ(server.RequestCount(), 0);
        SetCredentials(true);
    }
}

TEST_F(DialoguePanelTest, StartDialogueAgainDropsTheOldLogAndItsWait) {
    fakes::Gate gate;
    server.Handle([this, &gate](fakes::FakeHttpExchange& ex) {
        ex.WaitFor(gate);
        ServeMp3(ex, tone);
    });
    DialoguePanel* panel = LoadPanel();
    panel->StartDialogue({Plain("旧一"), Plain("旧二")});
    Seconds(1);
    ServeTone();
    panel->StartDialogue({Plain("新一"), Plain("新二"), Plain("新三")});
    Frames(1, STEP);
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_EQ(TextOf(Views()[0], "TextArea/Text"), "新一");
    gate.Open();
    StepUntilViews(3, 10);
    std::vector<std::string> texts;
    for (auto* v : Views())
        texts.push_back(TextOf(v, "TextArea/Text"));
    EXPECT_EQ(texts, (std::vector<std::string>{"新一", "新二", "新三"}));
    // Empty: the panel shows, the log empties and the dialogue is over at once.
    panel->Hide();
    panel->StartDialogue({});
    Frames(1, STEP);
    EXPECT_TRUE(panel->IsActive());
    EXPECT_TRUE(Views().empty());
    EXPECT_EQ(completes, 1);
}

TEST_F(DialoguePanelTest, StopEndsTheWaitsForgetsThePickAndStopsItsSpeechSilently) {
    DialoguePanel* panel = LoadPanel();
    // Stopped while a line is spoken: the speech stops, nothing follows.
    panel->StartDialogue({Plain("一"), Plain("二")});
    ASSERT_TRUE(PumpUntil([&] { return !audioStarts.empty(); }));
    EXPECT_TRUE(Router()->IsSpeaking());
    panel->Stop();
    EXPECT_FALSE(Router()->IsSpeaking());
    EXPECT_FALSE(panel->WaitingForSpeech());
    Seconds(25);
    EXPECT_EQ(Views().size(), 1u);
    EXPECT_EQ(completes, 0);

    // Stopped while a pick is under way: it is never reported.
    panel->StartDialogue({Choices({Answer("好的", "OK", "hǎo de")}), Plain("二")});
    Tap(CentreOf(*Views()[0]->gameObject().Find("Choices")->GetChild(0)));
    panel->Stop();
    Seconds(0.6);
    PumpUntil([&] { return server.RequestCount() >= 2; }, std::chrono::milliseconds(300));
    Seconds(3);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(server.RequestCount(), 1) << "the pick was not spoken";

    // Stopped while no speech of its own runs: someone else's speech goes on.
    panel->StartDialogue({Choices({Answer("好的", "OK", "hǎo de")})});
    Router()->Speak("别人的话", "");
    panel->Stop();
    EXPECT_TRUE(Router()->IsSpeaking());
}

// Answers are read with the line they answer: when they show, that line (its speaker's picture,
// its pinyin row) and the answer row are wholly in view, on whatever panel the scene gives. A
// panel too short grows, inside its parent, and a new dialogue finds it at its own size again.
TEST_F(DialoguePanelTest, TheLineAnsweredAndItsAnswersAreWhollyInViewOnAnyPanel) {
    const std::string longQuestion = "你好！我是小文，我在这条街上住了很多年，每天早上都在公园里散步。"
                                     "你在找谁？你想找的人穿什么衣服？她的头发是什么样子的？";
    struct Row {
        const char* name;
        const char* scene;
        Vector2 anchor, pivot, size; // the panel's; size 0: as shipped
        std::string question;
        bool grows;
    };
    const Row rows[] = {
        {"level 2's tall panel holds both as it is", "Level2Scene", {}, {}, {}, "你好！", false},
        {"level 4's short panel at the bottom grows upwards", "Level4Scene", {}, {}, {}, "你好！", true},
        {"a low panel in the middle grows both ways",
         "Level2Scene",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {1060, 200},
         "你好！",
         true},
        {"a panel hung from the top grows downwards",
         "Level2Scene",
         {0.5f, 1},
         {0.5f, 1},
         {1060, 250},
         "你好！",
         true},
        {"a question of many rows", "Level4Scene", {}, {}, {}, longQuestion, true},
    };
    ReadContext cx("test");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        picks.clear();
        DialoguePanel* panel = LoadPanel(false, Json::object(), row.scene);
        auto* panelRect = RectTransform::Of(*Find("Canvas/Dialogue/Panel"));
        if (row.size.x > 0) {
            panelRect->SetAnchors(row.anchor, row.anchor);
            panelRect->pivot = row.pivot;
            panelRect->anchoredPosition = {0, 0};
            panelRect->sizeDelta = row.size;
        }
        const Vector2 before = panelRect->Size();
        DialogueLine question = Plain(row.question);
        question.speakerSprite = Sprite::LoadContent("sprites/people/xiao_wen.png", cx);
        panel->StartDialogue(
            {question, Choices({Answer("好的", "OK", "hǎo de"), Answer("不要", "No", "bú yào")})});
        ASSERT_GE(StepUntilViews(2, 5), 0);
        Frames(1, STEP);
        EXPECT_TRUE(testsupport::AnsweredLineInView(panel));
        EXPECT_TRUE(testsupport::WhollyInside(testsupport::ScreenRectOf(*panelRect),
                                              testsupport::ScreenRectOf(*RectTransform::Of(*Find("Canvas")))))
            << "the panel stays on the screen";
        EXPECT_EQ(panelRect->Size().y > before.y + 0.5f, row.grows) << panelRect->Size().y;
        EXPECT_EQ(panelRect->Size().x, before.x);
        screentest::Screenshot(std::string("dialogue_answers_in_view_") + std::to_string(&row - rows));

        // After the pick the chat goes on at the bottom; a new dialogue has the panel's own size.
        Tap(CentreOf(testsupport::AnswerButtons(panel).front()->gameObject()));
        Seconds(0.6);
        ASSERT_EQ(picks.size(), 1u);
        panel->StartDialogue({Plain("再见")});
        EXPECT_EQ(panelRect->Size(), before);
    }
}

// More than the screen can hold: the panel fills its parent, and the answers stay in view at
// the bottom (the question's top rows can be scrolled back to).
TEST_F(DialoguePanelTest, AQuestionTallerThanTheScreenKeepsTheAnswersInView) {
    std::string question;
    for (int i = 0; i < 12; ++i)
        question += "你好！我是小文，我在这条街上住了很多年，每天早上都在公园里散步。";
    DialoguePanel* panel = LoadPanel(false, Json::object(), "Level4Scene");
    panel->StartDialogue({Plain(question), Choices({Answer("好的", "OK", "hǎo de")})});
    ASSERT_GE(StepUntilViews(2, 5), 0);
    Frames(1, STEP);
    const Rect screen = testsupport::ScreenRectOf(*RectTransform::Of(*Find("Canvas")));
    const Rect grown = testsupport::ScreenRectOf(*RectTransform::Of(*Find("Canvas/Dialogue/Panel")));
    EXPECT_NEAR(grown.max().y, screen.max().y, 0.5f) << "grown up to the top of the screen";
    EXPECT_NEAR(grown.y, 10, 0.5f) << "its foot stays where the scene put it";
    const Rect view = testsupport::ViewportOf(*Get<ScrollRect>("Canvas/Dialogue/Panel/Chat"));
    for (Button* answer : testsupport::AnswerButtons(panel))
        EXPECT_TRUE(testsupport::DrawnWhollyInside(answer->gameObject(), view));
}

TEST_F(DialoguePanelTest, ALineThatCannotBeShownIsLoggedRemovedAndSkipped) {
    // Broken templates of our own beside the shipped content.
    UseOwnContent();
    for (const char* folder : {"sprites", "assets"})
        std::filesystem::create_directory_symlink(std::filesystem::path(TESS_CONTENT_DIR) / folder,
                                                  dir.Path() / "content" / folder);
    std::filesystem::create_directories(dir.Path() / "content" / "prefabs");
    std::filesystem::create_directory_symlink(std::filesystem::path(TESS_CONTENT_DIR) / "prefabs" /
                                                  "dialogue",
                                              dir.Path() / "content" / "prefabs" / "dialogue");
    std::filesystem::copy_file(std::filesystem::path(TESS_CONTENT_DIR) / "scenes" / "Level2Scene.json",
                               dir.Path() / "content" / "scenes" / "Level2Scene.json");
    WriteContent("prefabs/broken/NoView.json", R"({"name": "NoView", "rect": {"size": [100, 100]}})");
    WriteContent("prefabs/broken/NoButtons.json",
                 R"({"name": "NoButtons", "rect": {"size": [100, 100]},
                     "components": [{"type": "DialogueLineView", "_choicesContainer": "NoButtons/Box"}],
                     "children": [{"name": "Box"}]})");
    struct Row {
        const char* name;
        Json fields;
        bool choiceLine;
        const char* error;
    };
    const Row rows[] = {
        {"a plain line without a template",
         {{"_dialogueLinePrefab", ""}},
         false,
         "its line template is not set"},
        {"a template without a line view",
         {{"_dialogueLinePrefab", "prefabs/broken/NoView.json"}},
         false,
         "DialogueLine prefab missing DialogueLineView component"},
        {"a choice line without a template",
         {{"_dialogueLineForOptPrefab", ""}},
         true,
         "its line template is not set"},
        {"a choice line whose view has no answer-button template",
         {{"_dialogueLineForOptPrefab", "prefabs/broken/NoButtons.json"}},
         true,
         "no choices container or answer-button template"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        log.Clear();
        completes = 0;
        DialoguePanel* panel = LoadPanel(false, row.fields);
        DialogueLine broken = row.choiceLine ? Choices({Answer("好", "OK", "hǎo")}) : Plain("坏");
        DialogueLine good = row.choiceLine ? Plain("好的一句") : Choices({Answer("好", "OK", "hǎo")});
        panel->StartDialogue({broken, good});
        Frames(1, STEP);
        EXPECT_TRUE(log.Contains(LogLevel::Error, row.error)) << log.All();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[DialoguePanel] Line 0 skipped")) << log.All();
        // Only the next line's view is left in the log; the broken one's object is gone.
        ASSERT_EQ(Find(CONTENT)->ChildCount(), 1u);
        ASSERT_EQ(Views().size(), 1u);
        EXPECT_EQ(panel->Step(), 1);
    }
}

} // namespace
