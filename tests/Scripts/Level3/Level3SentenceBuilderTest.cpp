// Level 3's sentence builder with cards: the line's layout, refused steps, placing and removing
// words, checking (red and shaken slots, the feedback text, the view-answer button), the road to
// "Next" through the speech and its bounded wait, redo, speed and the mode switch.
#include "tests/Scripts/Level3/BuilderScene.h"

#include "Audio/TtsRouter.h"
#include "Audio/VolcengineTtsManager.h"
#include "Core/GameManager.h"

#include "engine/core/Log.h"
#include "engine/ui/Layout.h"

#include <cmath>

using namespace engine;
using namespace level3test;

namespace {

// One child of the sentence line, reduced to what the layout table compares: its kind, written as
// "text" or "slot", and its size.
struct Item {
    std::string name;
    float width;
    float height;
};

// Lists the line's direct children from first to last. Whatever is not named "FixedText" counts as
// a slot, so a stray child shows up as one item too many and fails the size check.
std::vector<Item> LineItems(GameObject* container) {
    std::vector<Item> out;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        GameObject* child = container->GetChild(i);
        auto size = RectTransform::Of(*child)->Size();
        out.push_back({child->name() == "FixedText" ? "text" : "slot", size.x, size.y});
    }
    return out;
}

// Corner 0 gives the left edge and corner 2 the right one, both in world coordinates, so the gap
// between two neighbours is a plain subtraction.
float LeftEdge(GameObject* go) {
    return RectTransform::Of(*go)->WorldCorners()[0].x;
}
float RightEdge(GameObject* go) {
    return RectTransform::Of(*go)->WorldCorners()[2].x;
}

// Adds counters and a call log to the builder scene. A test loads first, then calls Watch, because
// the builder and the game manager must exist by then. The members live as long as the test,
// across further loads and resets, so a test that needs fresh counts clears them itself.
class Level3SentenceBuilderTest : public BuilderTest {
protected:
    // Watches the facade's events and the owner's slots.
    void Watch() {
        // A scene may have no game manager; then only the owner's slots are watched and both
        // counters stay 0.
        if (TtsRouter* tts = GameManager::Instance() ? GameManager::Instance()->Tts() : nullptr) {
            tts->OnAudioStarted.Add([this] {
                ++started;
                // Game time of the real start of the sound, so that a test can measure from there
                // and not from the tap, which comes earlier by the time the speech takes to
                // arrive.
                startedAt = Time::timeAsDouble();
            });
            tts->OnPlaybackFinished.Add([this] { ++finished; });
        }
        // One shared list instead of three counters, because tests also check the order: "next"
        // comes before "correct".
        builder->OnNext.Set([this] { calls.push_back("next"); });
        builder->OnCorrect.Set([this] { calls.push_back("correct"); });
        builder->OnIncorrect.Set([this] { calls.push_back("incorrect"); });
    }
    // By taps (each card speaks its word first) or silently, as the owner's code could.
    void PlaceRightAnswer(bool byTaps = true) {
        // A word goes to the first empty blank, so the order of the two calls is the answer. The
        // silent way keeps the cards' own speech requests out of a test that times the check.
        if (!byTaps) {
            builder->OnWordSelected("蓝色");
            builder->OnWordSelected("红色");
            return;
        }
        TapCard("蓝色");
        TapCard("红色");
    }
    int started = 0, finished = 0;
    double startedAt = -1;
    std::vector<std::string> calls;
};

// Each row loads a scene of its own and compares the children one by one, then the gaps, the total
// width, the slots' scale and index, and the look of the first text.
TEST_F(Level3SentenceBuilderTest, TheLineIsLaidOutFromTheTemplateAndTheTextSettings) {
    const std::string defaults =
        R"("_charWidth": 60, "_slotWidthPerChar": 70, "_slotMinWidth": 100, "_fontSize": 48)";
    struct Row {
        const char* name;
        std::string settings;
        std::string sentenceTemplate;
        std::vector<std::string> answers;
        std::vector<Item> items;
        float width;
    };
    // With the first settings a text is 60 per character and a slot 70 per character but at least
    // 100: one character gives 70, raised to 100, and two give 140. In the last row punctuation
    // counts as a character: "的短裙。她的头发又" has nine, at 40 each 360. Its items add up to 1040, and
    // eight gaps of 12 make 1136.
    const Row rows[] = {
        {"one, blank, two, blank, one",
         defaults,
         "她___穿了___色",
         {"她", "蓝"},
         {{"text", 60, 80}, {"slot", 100, 120}, {"text", 120, 80}, {"slot", 100, 120}, {"text", 60, 80}},
         440 + 4 * 12},
        {"blanks at both ends, an answer of two characters",
         defaults,
         "___和___",
         {"蓝色", "长"},
         {{"slot", 140, 120}, {"text", 60, 80}, {"slot", 100, 120}},
         300 + 2 * 12},
        {"the shipped step on the shipped settings fits the canvas",
         "",
         "她穿___的衬衫和___的短裙。她的头发又___又___。",
         {"蓝色", "红色", "长", "黑"},
         {{"text", 80, 80},
          {"slot", 100, 120},
          {"text", 160, 80},
          {"slot", 100, 120},
          {"text", 360, 80},
          {"slot", 80, 120},
          {"text", 40, 80},
          {"slot", 80, 120},
          {"text", 40, 80}},
         1136},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneOptions o;
        o.textSettings = row.settings;
        Step step;
        step.sentenceTemplate = row.sentenceTemplate;
        step.answers = row.answers;
        ASSERT_NE(Load(o, step), nullptr);
        GameObject* line = builder->SlotsContainer();
        auto items = LineItems(line);
        // Stops here on a mismatch, since the loop below indexes both lists by the same number.
        ASSERT_EQ(items.size(), row.items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].name, row.items[i].name) << i;
            EXPECT_FLOAT_EQ(items[i].width, row.items[i].width) << i;
            EXPECT_FLOAT_EQ(items[i].height, row.items[i].height) << i;
        }
        // The items stand 12 apart, and the line is as wide as they are.
        for (size_t i = 0; i + 1 < line->ChildCount(); ++i)
            EXPECT_NEAR(LeftEdge(line->GetChild(i + 1)) - RightEdge(line->GetChild(i)), 12, 0.01) << i;
        EXPECT_FLOAT_EQ(RectTransform::Of(*line)->Size().x, row.width);
        // Tests the table's own number, which speaks for the drawn line only because the check
        // above ties the two together. The widest row, 1136, leaves 144 free.
        EXPECT_LE(row.width, 1280);
        auto slots = builder->Slots();
        // The first blank starts enlarged. The scale sits on the slot's background and not on the
        // slot, so it does not disturb the gaps measured above.
        EXPECT_FLOAT_EQ(slots[0]->Background()->rectTransform()->localScale.x, SentenceSlotUI::ACTIVE_SCALE);
        for (size_t k = 1; k < slots.size(); ++k)
            EXPECT_FLOAT_EQ(slots[k]->Background()->rectTransform()->localScale.x, 1) << k;
        // The index counts slots, not children of the line: in the first row the slots are
        // children 1 and 3 but have the indexes 0 and 1.
        for (size_t k = 0; k < slots.size(); ++k)
            EXPECT_EQ(slots[k]->SlotIndex(), static_cast<int>(k));
        // Finds the first text: child 0, or child 1 when the line opens with a blank, as in the
        // second row.
        auto* label = line->GetChild(row.items[0].name == "text" ? 0 : 1)->GetComponent<Label>();
        EXPECT_EQ(label->fontSize, row.settings.empty() ? 34 : 48);
        EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
        EXPECT_EQ(label->color, (Color{0.2f, 0.2f, 0.2f, 1}));
        EXPECT_FALSE(label->wrap);
    }
}

TEST_F(Level3SentenceBuilderTest, ANewStepMovesTheOldOnesObjectsToTheTrashAndShuffles) {
    ASSERT_NE(Load(), nullptr);
    // Kept across the next set-up on purpose: the old slot is moved and not destroyed, so its
    // parent can still be read afterwards.
    GameObject* firstSlot = &builder->Slots()[0]->gameObject();
    SetUpStep(Step{});
    GameObject* trash = Find(std::string(B) + "/" + Level3SentenceBuilder::TRASH_NAME);
    ASSERT_NE(trash, nullptr);
    EXPECT_FALSE(trash->activeSelf());
    EXPECT_EQ(firstSlot->parent(), trash);
    // Two blanks between three texts make five; with the old line still in place there would be
    // ten.
    EXPECT_EQ(builder->SlotsContainer()->ChildCount(), 5u) << "only the new step's line";
    EXPECT_EQ(Find(P("WordBank"))->ChildCount(), 3u);
    // The same seed gives the same order; the orders of several seeds are not all one.
    std::set<std::vector<std::string>> orders;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // Seeded right before each set-up, so the orders are the same in every run. The test asks
        // only for two different ones among six seeds and does not depend on which they are.
        Random::SetSeed(seed);
        SetUpStep(Step{});
        std::vector<std::string> order;
        for (WordCardUI* c : builder->Cards())
            order.push_back(c->Character());
        orders.insert(order);
    }
    EXPECT_GE(orders.size(), 2u);
}

TEST_F(Level3SentenceBuilderTest, AStepWhoseBlanksAndAnswersDifferIsRefused) {
    // Created before the loop so that it hears the loads of all rows; the messages are looked up
    // once at the end.
    LogCapture refused;
    struct Row {
        std::string sentenceTemplate;
        std::vector<std::string> answers;
    };
    // Too few answers, too many answers, and an answer with no blank at all. The last row is
    // checked by the builder's state only, not by its message.
    for (const Row& row : {Row{"她穿___的衬衫和___的短裙。", {"蓝色"}},
                           Row{"她穿___的衬衫。", {"蓝色", "红色"}}, Row{"没有空格。", {"蓝色"}}}) {
        SCOPED_TRACE(row.sentenceTemplate);
        Step step;
        step.sentenceTemplate = row.sentenceTemplate;
        step.answers = row.answers;
        // A refused step does not fail the load: the builder is there but holds no step.
        ASSERT_NE(Load({}, step), nullptr);
        EXPECT_FALSE(builder->HasStep());
        EXPECT_TRUE(builder->Slots().empty());
        EXPECT_TRUE(builder->Cards().empty());
        EXPECT_FALSE(VerifyEnabled());
        builder->OnVerifyClick(); // no step: nothing happens
        builder->OnRedo();
        EXPECT_EQ(builder->BuildFullSentence(), "");
    }
    EXPECT_TRUE(refused.Contains("[SentenceBuilder] Step refused: the template has 2 blanks for 1 answers"));
    EXPECT_TRUE(refused.Contains("[SentenceBuilder] Step refused: the template has 1 blanks for 2 answers"));
    // A good step afterwards plays as usual.
    SetUpStep(Step{});
    EXPECT_TRUE(builder->HasStep());
    EXPECT_EQ(builder->Slots().size(), 2u);
}

TEST_F(Level3SentenceBuilderTest, CardsFillTheFirstEmptyBlankOnceAndTapsOnSlotsGiveThemBack) {
    ASSERT_NE(Load(), nullptr);
    const Color orange{1, 0.6f, 0, 1};
    TapCard("红色");
    // "红色" is the second answer but lands in the first blank: placing a word does not look at
    // whether it is right.
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"红色", ""}));
    EXPECT_FALSE(VerifyEnabled());
    // Calls the builder directly, past the card, which is already used. Without the builder's own
    // check the word would fill the second blank too.
    builder->OnWordSelected("红色"); // placed once at most, even when code asks
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"红色", ""}));
    TapCard("黄色");
    EXPECT_TRUE(VerifyEnabled());
    auto slots = builder->Slots();
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"红色", "黄色"}));
    EXPECT_EQ(slots[1]->PinyinText()->text, "huáng sè");
    EXPECT_EQ(slots[0]->CharacterText()->color, orange);
    EXPECT_EQ(slots[0]->PinyinText()->color, orange);
    EXPECT_FALSE(slots[0]->TopExpandButton()) << "level-3 slots have no hint button";
    // The one unused card is "蓝色", the only word not placed yet.
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, true, true}));
    TapCard("蓝色"); // no empty blank
    EXPECT_FALSE(CardFor("蓝色")->IsUsed());

    // Emptying the first blank leaves "黄色" where it is; words do not move up to close the gap.
    TapSlot(0);
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", "黄色"}));
    EXPECT_FALSE(slots[0]->IsFilled());
    EXPECT_FLOAT_EQ(slots[0]->Background()->rectTransform()->localScale.x, 1)
        << "a tapped-empty slot is not enlarged";
    EXPECT_FALSE(CardFor("红色")->IsUsed());
    EXPECT_FALSE(VerifyEnabled());
    builder->OnSlotClicked(0); // empty: nothing
    builder->OnSlotClicked(7); // outside: nothing
    // The next word fills the gap in front of "黄色", because the search for an empty blank starts
    // from the first one.
    TapCard("蓝色");
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"蓝色", "黄色"}));
}

TEST_F(Level3SentenceBuilderTest, AWrongCheckMarksAndShakesOnlyTheWrongSlotsWhereTheyAreDrawn) {
    ASSERT_NE(Load(), nullptr);
    int incorrect = 0;
    builder->OnIncorrect.Set([&] { ++incorrect; });
    TapCard("蓝色");
    TapCard("黄色");
    auto slots = builder->Slots();
    // Measures the background as drawn, since that is the part that shakes.
    auto drawnX = [&](size_t k) { return CentreOf(slots[k]->Background()->gameObject()).x; };
    // Both resting places are read before the check starts the shake; every later offset is
    // measured from them.
    const float home0 = drawnX(0), home1 = drawnX(1);
    TapVerify();
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_EQ(slots[1]->CharacterText()->color, Level3SentenceBuilder::WRONG_COLOR);
    EXPECT_EQ(slots[1]->PinyinText()->color, Level3SentenceBuilder::WRONG_COLOR);
    EXPECT_EQ(slots[0]->CharacterText()->color, (Color{1, 0.6f, 0, 1}));
    EXPECT_FALSE(Shown("SpeakPanel/ViewAnswer")) << "not after the first wrong check";
    EXPECT_TRUE(Shown("Feedback"));
    EXPECT_EQ(FeedbackText(), "想一想她穿什么。");
    EXPECT_EQ(FeedbackColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(incorrect, 0) << "not before the learner confirms";

    // The shake as drawn, after the layout of each frame: sin(elapsed × 40) × 8 about home; the
    // right slot stays. The tap's frame (1/60 s) started the shake and moved it on by its delta.
    float elapsed = 1.0f / 60;
    float largest = 0;
    // Thirty frames of 1/64 s are about 0.47 s, enough to see the whole shake of 0.4 s and the
    // return home.
    for (int f = 0; f < 30; ++f) {
        Frames(1, STEP);
        // In the first pass elapsed is 1/60, so the slot is expected at sin(0.667) × 8, about 4.9
        // right of home.
        const float expected = home1 + std::sin(elapsed * 40) * 8;
        if (elapsed < 0.4f) EXPECT_NEAR(drawnX(1), expected, 0.05) << "frame " << f;
        largest = std::max(largest, std::abs(drawnX(1) - home1));
        EXPECT_FLOAT_EQ(drawnX(0), home0);
        elapsed += STEP;
    }
    // The limit is below the full 8 because the frames need not hit the peak: the second pass has
    // elapsed × 40 = 1.29, which gives about 7.7.
    EXPECT_GT(largest, 7.5f);
    EXPECT_FLOAT_EQ(drawnX(1), home1) << "back home after 0.4 s";

    TapOk();
    EXPECT_EQ(incorrect, 1);
    EXPECT_FALSE(VerifyEnabled()) << "until a word is placed or removed";
    // Swaps the right word for another wrong one. That makes the check possible again and leaves
    // both slots wrong.
    TapSlot(0);
    TapCard("红色");
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"红色", "黄色"}));
    EXPECT_TRUE(VerifyEnabled());
    TapVerify();
    EXPECT_EQ(builder->CheckCount(), 2);
    // This slot was right at the first check and is red now: each check judges the words anew.
    EXPECT_EQ(slots[0]->CharacterText()->color, Level3SentenceBuilder::WRONG_COLOR);
    EXPECT_TRUE(Shown("SpeakPanel/ViewAnswer")) << "from the second wrong check on";
}

TEST_F(Level3SentenceBuilderTest, TheFeedbackTextOfAWrongCheck) {
    struct Row {
        std::optional<std::string> feedback;
        std::string shown;
    };
    // The optional tells a missing text from an empty one: missing gives the default words, empty
    // stays empty. Markup is shown letter by letter.
    for (const Row& row : {Row{std::nullopt, "再想想！"}, Row{std::string(), ""},
                           Row{std::string("<b>看</b>"), "<b>看</b>"}}) {
        Step step;
        step.feedback = row.feedback;
        ASSERT_NE(Load({}, step), nullptr);
        // The two right words in swapped order, so both blanks are wrong.
        TapCard("红色");
        TapCard("蓝色");
        TapVerify();
        EXPECT_EQ(FeedbackText(), row.shown);
        EXPECT_FALSE(LabelAt("Feedback/Text")->richText) << "shown as written";
        EXPECT_EQ(FeedbackColor(), (Color{1, 0, 0, 1}));
    }
    // Without a panel the wrong check is dealt with at once.
    SceneOptions noPanel;
    // With no panel there is no OK button to wait for, so the owner must hear of the wrong answer
    // within the check itself.
    noPanel.feedback = false;
    ASSERT_NE(Load(noPanel), nullptr);
    int incorrect = 0;
    builder->OnIncorrect.Set([&] { ++incorrect; });
    TapCard("红色");
    TapCard("蓝色");
    TapVerify();
    EXPECT_EQ(incorrect, 1);
}

TEST_F(Level3SentenceBuilderTest, ARightCheckSpeaksTheSentenceAndShowsNextOnlyAfterItsEnd) {
    ASSERT_NE(Load(), nullptr);
    Watch();
    PlaceRightAnswer();
    TapVerify();
    started = finished = 0; // the cards' own words came before
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_EQ(VerifyText(), "Check");
    // "黄色" was not placed but counts as used too: a right check closes the whole word bank.
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(Shown("SpeakPanel/Speak"));
    EXPECT_FALSE(Shown("SpeakPanel/Speed"));
    EXPECT_TRUE(Shown("SpeakPanel"));
    EXPECT_FALSE(Shown("Feedback"));
    // Waits for the sentence to start, which also sets startedAt for the timing below.
    ASSERT_TRUE(PumpUntil([&] { return started > 0; }));
    // The tone lasts 1.5 s; the facade reports its end 0.2 s later.
    while (Time::timeAsDouble() - startedAt < 1.65) {
        Frames(1, STEP);
        ASSERT_EQ(VerifyText(), "Check") << Time::timeAsDouble() - startedAt;
    }
    // The loop stops at about 1.65 s; eight frames add 0.125 s and so pass the reported end at 1.7
    // s.
    Frames(8, STEP);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(VerifyText(), "Next");
    EXPECT_TRUE(VerifyEnabled());
    // Showing "Next" tells the owner nothing yet; only the tap on it does.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(SpokenTexts().back(), "她穿蓝色的衬衫和红色的短裙。");
    TapVerify();
    EXPECT_EQ(calls, (std::vector<std::string>{"next", "correct"}));
}

TEST_F(Level3SentenceBuilderTest, SpeechThatCannotComeNeverHoldsTheRightAnswer) {
    struct Row {
        const char* name;
        bool gameManager;
        bool credentials;
        bool silentServer;
        float nextAfter; // seconds of game time after the check
    };
    // A zero means that "Next" must show within the check itself, with no further frame. The last
    // row has to wait for the builder's own time limit.
    const Row rows[] = {
        {"no game manager", false, true, false, 0},
        {"no credentials: the facade refuses at once", true, false, false, 0},
        {"a server that never answers: the guard", true, true, true, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(); // the game manager outlives scene loads: each row is a new run
        ResetInput();
        SetCredentials(row.credentials);
        if (row.silentServer) host.HandleSpeech([](fakes::FakeHttpExchange& ex) { ex.Silence(); });
        SceneOptions o;
        o.gameManager = row.gameManager;
        ASSERT_NE(Load(o), nullptr);
        // The list belongs to the fixture and is not emptied by Reset, so calls of an earlier row
        // would otherwise be counted here.
        calls.clear();
        Watch();
        PlaceRightAnswer(/*byTaps=*/false);
        TapVerify();
        if (row.nextAfter == 0) {
            EXPECT_EQ(VerifyText(), "Next");
            EXPECT_TRUE(VerifyEnabled());
            continue;
        }
        // 20 × 64 − 2 = 1278 frames are 19.97 s, just short of the limit; the four frames after
        // the check pass it.
        Frames(static_cast<int>(row.nextAfter * 64) - 2, STEP);
        EXPECT_EQ(VerifyText(), "Check");
        Frames(4, STEP);
        EXPECT_EQ(VerifyText(), "Next");
        EXPECT_TRUE(VerifyEnabled());
        TapVerify();
        EXPECT_EQ(calls, (std::vector<std::string>{"next", "correct"}));
    }
}

TEST_F(Level3SentenceBuilderTest, TheEndOfAnOldStepsSentenceShowsNoNextInTheNextStep) {
    ASSERT_NE(Load(), nullptr);
    Watch();
    PlaceRightAnswer();
    TapVerify();
    SetUpStep(Step{}); // the owner moves on before the sentence ends
    ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
    // Gives a late reaction to the old sentence two frames to appear before the state is read.
    Frames(2, STEP);
    EXPECT_EQ(VerifyText(), "Check");
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(Shown("SpeakPanel/Speak")) << "a new step offers the sentence again";
    // Nor after the guard's time.
    Frames(20 * 64, STEP);
    // Another 20 s have gone by, so a time limit left running from the old check would have turned
    // the button to "Next".
    EXPECT_EQ(VerifyText(), "Check");
}

TEST_F(Level3SentenceBuilderTest, RedoEmptiesTheBlanksAlsoWhileNextShows) {
    // Without credentials the speech is refused at once, so "Next" shows right after the check and
    // the test need not wait for a sound.
    SetCredentials(false);
    ASSERT_NE(Load(), nullptr);
    Watch();
    PlaceRightAnswer();
    TapVerify();
    ASSERT_EQ(VerifyText(), "Next");
    TapOn(P("Redo"));
    EXPECT_EQ(VerifyText(), "Check");
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false}));
    // Redo enlarges the first blank again as in a new step, unlike a tap that empties a single
    // slot.
    EXPECT_FLOAT_EQ(builder->Slots()[0]->Background()->rectTransform()->localScale.x,
                    SentenceSlotUI::ACTIVE_SCALE);
    TapVerify(); // not interactable: nothing
    EXPECT_TRUE(calls.empty());
}

TEST_F(Level3SentenceBuilderTest, AStepWithoutBlanksGoesStraightToNext) {
    Step step;
    step.sentenceTemplate = "你好。";
    // No blanks and no answers agree in number, so the step is accepted. With no blank left to
    // fill, the check is possible from the start.
    step.answers = {};
    ASSERT_NE(Load({}, step), nullptr);
    EXPECT_TRUE(VerifyEnabled());
    TapVerify();
    EXPECT_EQ(VerifyText(), "Next");
    Frames(10, STEP);
    // Read after ten more frames, so that a request sent late would be counted as well.
    EXPECT_EQ(static_cast<int>(host.SpeechRequests().size()), 0) << "nothing to speak";
}

TEST_F(Level3SentenceBuilderTest, TheSpeedButtonCyclesOneStateForEveryLevel3Builder) {
    ASSERT_NE(Load(), nullptr);
    VolcengineTtsManager* client = GameManager::Instance()->Tts()->VolcTts();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(LabelAt("SpeakPanel/Speed/Label")->text, "x1");
    struct Press {
        std::string label;
        int rate;
    };
    // Three presses go once round, from x1 back to x1. The fourth leaves the state at x2, which
    // the next scene must then start with.
    for (const Press& p : {Press{"x2", 20}, Press{"x.5", -10}, Press{"x1", 0}, Press{"x2", 20}}) {
        TapOn(P("SpeakPanel/Speed"));
        EXPECT_EQ(LabelAt("SpeakPanel/Speed/Label")->text, p.label);
        EXPECT_EQ(client->SpeechRate(), p.rate);
    }
    // Class-wide for the run: a new scene's builder starts at x2, and the cards' state is apart.
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(LabelAt("SpeakPanel/Speed/Label")->text, "x2");
    EXPECT_FLOAT_EQ(WordCardUI::SharedSpeed(), 1);
}

TEST_F(Level3SentenceBuilderTest, TheModeSwitchShowsOneWayOfAnsweringAndGivesPlacedWordsBack) {
    // The last argument keeps the loader from switching to the word cards, so the builder is seen
    // in the mode it starts in.
    ASSERT_NE(Load({}, Step{}, /*sentenceMode=*/false), nullptr);
    EXPECT_EQ(builder->CurrentMode(), Level3SentenceBuilder::Mode::Voice)
        << "every builder starts in Voice mode";
    // The label names the mode a tap leads to, not the current one.
    EXPECT_EQ(LabelAt("ModeSwitch/Label")->text, "Sentence Builder");
    EXPECT_FALSE(Shown("WordBank"));
    EXPECT_FALSE(Shown("Verify"));
    EXPECT_TRUE(Shown("Mic"));
    EXPECT_FALSE(Shown("RecordText"));
    TapOn(P("ModeSwitch"));
    EXPECT_EQ(LabelAt("ModeSwitch/Label")->text, "Voice Mode");
    EXPECT_TRUE(Shown("WordBank"));
    EXPECT_TRUE(Shown("Verify"));
    EXPECT_FALSE(Shown("Mic"));
    TapCard("黄色");
    TapOn(P("ModeSwitch"));
    // The word is given back on leaving the mode, not on coming back to it.
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"", ""}));
    TapOn(P("ModeSwitch"));
    EXPECT_EQ(SlotTexts(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CardsUsed(), (std::vector<bool>{false, false, false}));
    // A new step keeps the learner's mode.
    SetUpStep(Step{});
    EXPECT_EQ(builder->CurrentMode(), Level3SentenceBuilder::Mode::Sentence);
    EXPECT_TRUE(Shown("Verify"));
}

TEST_F(Level3SentenceBuilderTest, AnOwnersVerdictHandlerFinishesTheCheck) {
    ASSERT_NE(Load(), nullptr);
    Watch();
    std::vector<std::tuple<bool, std::vector<std::string>, std::vector<std::string>>> seen;
    // With this handler set, the check marks the slots and hands over its verdict, then stops.
    // Nothing more is shown until CompleteVerify is called.
    builder->OnVerifyResult.Set(
        [&](bool right, std::vector<std::string> words, std::vector<std::string> answers) {
            seen.emplace_back(right, words, answers);
        });
    TapCard("黄色");
    TapCard("红色");
    TapVerify();
    ASSERT_EQ(seen.size(), 1u);
    // The handler gets the verdict, the words as placed and the answers, both lists in the order
    // of the blanks.
    EXPECT_EQ(seen[0], std::make_tuple(false, std::vector<std::string>{"黄色", "红色"},
                                       std::vector<std::string>{"蓝色", "红色"}));
    EXPECT_EQ(builder->Slots()[0]->CharacterText()->color, Level3SentenceBuilder::WRONG_COLOR)
        << "marked first";
    EXPECT_FALSE(Shown("Feedback")) << "the handler decides when";
    builder->CompleteVerify(false);
    EXPECT_TRUE(Shown("Feedback"));
    TapOk();
    EXPECT_EQ(calls, (std::vector<std::string>{"incorrect"}));
}

TEST_F(Level3SentenceBuilderTest, TheFullSentenceAndTheBuildersOwnComparison) {
    ASSERT_NE(Load(), nullptr);
    // No word has been placed yet: the blanks are filled from the step's answers, not from the
    // learner's choice.
    EXPECT_EQ(builder->BuildFullSentence(), "她穿蓝色的衬衫和红色的短裙。");
    struct Row {
        std::string transcript;
        bool same;
    };
    // Has a full-width comma and Latin letters, so that dropped punctuation and letter case can
    // both be tested against it.
    const std::string sentence = "她穿蓝色的衬衫，和Red的短裙。";
    // Both sides lose their outer white space, letter case, quotes and Chinese punctuation before
    // they are compared. So the third row and the sentence both come down to "她穿蓝色的衬衫和red的短裙".
    // ASCII commas and full stops stay in and make a difference.
    const Row rows[] = {
        {"她穿蓝色的衬衫，和Red的短裙。", true},
        {"  她穿蓝色的衬衫和red的短裙\u3000", true}, // white space at the ends, letter case
        {" 她穿蓝色的衬衫和RED的短裙！？ ", true},
        {"\"她穿\"蓝色、的衬衫'和Red的短裙。", true},
        {"她穿蓝色的衬衫,和Red的短裙。", false}, // an ASCII comma counts
        {"她穿蓝色的衬衫和Red的短裙.", false},
        {"她穿 蓝色的衬衫和Red的短裙", false}, // inner spaces count
        {"", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Level3SentenceBuilder::CompareVoiceResult(r.transcript, sentence), r.same) << r.transcript;
    // The ideographic space counts as white space at the front as well as at the end.
    EXPECT_TRUE(Level3SentenceBuilder::CompareVoiceResult("\u3000她穿蓝色的衬衫和Red的短裙\u3000", sentence));
    EXPECT_FALSE(Level3SentenceBuilder::CompareVoiceResult("她", ""));
}

} // namespace
