// Level 1 as shipped, played by a learner from the map to level 2 with the speech fake, a seeded
// shuffle and a stepped clock: the beginner guide, a wrong check with the owl, the fix, every
// step, the summary and a double tap on go-next; and a redo while the owl checks a right
// sentence. Pictures of a step, the owl, the guide, the feedback and the summary go into the
// build tree's screenshots folder.
#include "tests/Scripts/Level1/Level1SceneTest.h"

#include "Common/FeedbackPanel.h"
#include "Common/SummaryPanelView.h"
#include "tests/support/FeedbackFit.h"

using namespace engine;
using namespace level1test;

namespace {

class Level1LearnerTest : public Level1SceneTest {};

std::string ContainerSprite(SentenceSlotUI* slot) {
    Image* image = slot->CharacterContainerImage();
    return image && image->sprite ? image->sprite->ContentPath() : "";
}

TEST_F(Level1LearnerTest, FromTheMapThroughEveryStepToLevel2) {
    EnterLevel();
    HighlightGuide* guide = Get<HighlightGuide>(GUIDE);
    ASSERT_NE(guide, nullptr);

    // The level's first frame builds step 1; the guide comes up in the frame after it.
    Frames(1, STEP);
    EXPECT_EQ(builder->Slots().size(), 5u);
    EXPECT_EQ(builder->Cards().size(), 7u);
    EXPECT_FALSE(GuideObject()->activeSelf());
    Frames(1, STEP);
    ASSERT_TRUE(GuideObject()->activeSelf());
    EXPECT_TRUE(guide->IsValid());
    auto* group = guide->GetComponent<CanvasGroup>();
    // Fading in over 0.3 s while the hole zooms for 0.4 s.
    Wait(0.15f);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.9f);
    Material* hole = guide->Overlay()->material.get();
    EXPECT_GT(hole->GetFloat("_HoleWidth"), guide->TargetHoleSize().x + 1);
    testsupport::Screenshot("level1_guide_zooming", STEP);
    Wait(0.3f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(hole->GetFloat("_HoleWidth"), guide->TargetHoleSize().x);
    testsupport::Screenshot("level1_guide", STEP);

    // A tap on a card's face, outside the hole, reaches nothing.
    WordCardUI* second = builder->Cards().at(1);
    Tap(CentreOf(second->SelectButton()->gameObject()));
    EXPECT_FALSE(second->IsUsed());
    EXPECT_FALSE(builder->Slots()[0]->IsFilled());
    TapOn("Canvas/BackButton");
    Wait(1);
    EXPECT_EQ(ActiveSceneName(), "Level1Scene");

    // A tap in the hole opens the first card's hint panel, and the guide is gone 0.3 s later.
    WordCardUI* first = builder->Cards().at(0);
    Tap(CentreOf(*FirstHintImage()));
    EXPECT_TRUE(first->HintPanel()->activeSelf());
    EXPECT_FALSE(guide->IsValid());
    Wait(0.28f);
    EXPECT_TRUE(GuideObject()->activeSelf());
    Wait(0.05f);
    EXPECT_FALSE(GuideObject()->activeSelf());
    Tap(CentreOf(*FirstHintImage()));
    EXPECT_FALSE(first->HintPanel()->activeSelf());

    // Step 1 with one wrong word (蓝色 for 红色).
    const std::vector<std::string> wrong = {"她", "穿", "蓝色", "的", "裙子"};
    Fill({"她", "穿", "蓝色", "的"});
    EXPECT_FALSE(VerifyEnabled());
    TapCard("裙子");
    EXPECT_TRUE(VerifyEnabled());
    testsupport::Screenshot("level1_step", STEP);
    TapVerify();
    auto* owl = builder->GetComponent<OwlJumpAnimation>();
    ASSERT_NE(owl, nullptr);
    EXPECT_TRUE(owl->IsPlaying());
    EXPECT_FALSE(VerifyEnabled());
    // Taps during the check change nothing: Check is off and the used cards take no tap.
    Wait(0.2f);
    TapVerify();
    TapCard("她");
    EXPECT_EQ(builder->SelectedWords(), wrong);
    testsupport::Screenshot("level1_owl_jump", STEP);
    FeedbackPanel* feedback = Feedback();
    ASSERT_NE(feedback, nullptr);
    // The slots are marked one by one: right ones after 0.95 s each, the wrong one 1.1 s.
    double started = Time::timeAsDouble() - 0.2 - 3 * STEP;
    auto waitUntil = [&](double at) { Wait(static_cast<float>(started + at - Time::timeAsDouble())); };
    waitUntil(0.95 * 2 + 1.1 + 0.95 * 2 - 0.06);
    EXPECT_FALSE(feedback->IsActive()) << "no verdict before the owl has hopped over every slot";
    const auto slots = builder->Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ContainerSprite(slots[i]),
                  i == 2 ? "sprites/level1/container_wrong.png" : "sprites/level1/container_right.png");
    }
    waitUntil(4.9 + 0.06);
    ASSERT_TRUE(feedback->IsActive());
    EXPECT_EQ(owl->Owl(), nullptr) << "the owl is gone";
    auto* feedbackText = Get<Label>(std::string(BUILDER) + "/FeedbackPanel/Card/Text");
    EXPECT_EQ(feedbackText->text,
              "再看看图片，想一想词语的顺序。\nLook at the picture again and think about the word order.");
    EXPECT_EQ(feedbackText->color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(testsupport::FeedbackFits(*feedback));
    testsupport::Screenshot("level1_feedback", STEP);
    // Its backdrop covers the screen: a free card under it takes no tap.
    TapCard("头发");
    EXPECT_FALSE(CardFor("头发")->IsUsed());
    EXPECT_EQ(builder->SelectedWords(), wrong);
    TapOn(std::string(BUILDER) + "/FeedbackPanel/Card/ConfirmButton");
    Wait(0.45f);
    EXPECT_TRUE(feedback->IsActive());
    Wait(0.1f);
    EXPECT_FALSE(feedback->IsActive());
    EXPECT_FALSE(VerifyEnabled()) << "Check stays off until a slot changes";

    // The fix: 蓝色 out of slot 2, 红色 in; all right, "Next" after 4.75 s.
    TapSlot(2);
    EXPECT_FALSE(VerifyEnabled());
    TapCard("红色");
    EXPECT_TRUE(VerifyEnabled());
    TapVerify();
    started = Time::timeAsDouble() - STEP;
    waitUntil(4.75 - 0.06);
    EXPECT_EQ(VerifyText(), SentenceBuilder::CHECK_TEXT);
    waitUntil(4.75 + 0.06);
    EXPECT_EQ(VerifyText(), SentenceBuilder::NEXT_TEXT);
    EXPECT_TRUE(builder->SpeakPanel()->activeSelf());
    testsupport::Screenshot("level1_right", STEP);
    const size_t before = SpokenTexts().size();
    TapOn(std::string(BUILDER) + "/SpeakPanel/SpeakButton");
    auto spoken = SpokenTexts(before + 1);
    ASSERT_GT(spoken.size(), before);
    EXPECT_EQ(spoken.back(), "她穿红色的裙子");
    // Every card tap asked for its word too.
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "蓝色"), spoken.end());

    // Steps 2 and 3, with the indicator following.
    for (int step = 1; step < 3; ++step) {
        SCOPED_TRACE(step);
        TapVerify(); // "Next"
        EXPECT_EQ(manager->CurrentStep(), step);
        for (int node = 0; node < 3; ++node) {
            const std::string path = "Canvas/StepNodes/Node" + std::to_string(node + 1);
            EXPECT_EQ(Find(path + "/Current")->activeSelf(), node == step);
            EXPECT_EQ(Find(path + "/SubSequence")->activeSelf(), node != step);
        }
        EXPECT_EQ(Get<Label>(std::string(BUILDER) + "/QuestionTitle")->text,
                  step == 1 ? "她的衬衫是什么颜色？" : "她的头发怎么样？");
        PlayRight(RIGHT[static_cast<size_t>(step)]);
    }

    // The last Next opens the summary.
    auto* summary = Find("Canvas/SummaryPanel");
    EXPECT_FALSE(summary->activeSelf());
    TapVerify();
    ASSERT_TRUE(summary->activeSelf());
    EXPECT_EQ(Get<Label>("Canvas/SummaryPanel/Panel/Bubble/Text")->text,
              "Well done! You have learnt these words and sentences.");
    std::vector<std::string> words, sentences;
    for (GameObject* card : Find("Canvas/SummaryPanel/Panel/WordCards")->Children())
        if (card->IsAlive()) words.push_back(card->GetComponentInChildren<Label>(true)->text);
    for (GameObject* card : Find("Canvas/SummaryPanel/Panel/SentenceCards")->Children())
        if (card->IsAlive()) sentences.push_back(card->GetComponentInChildren<Label>(true)->text);
    EXPECT_EQ(words, (std::vector<std::string>{"她", "穿", "红色", "蓝色", "裙子", "衬衫", "头发", "长"}));
    EXPECT_EQ(sentences,
              (std::vector<std::string>{"她穿红色的裙子。", "她穿蓝色的衬衫。", "她的头发很长。"}));
    Wait(0.2f);
    testsupport::Screenshot("level1_summary", STEP);
    EXPECT_FALSE(GameManager::Instance()->Progress()->IsLevelCompleted(1)) << "only go-next completes";

    // Go-next twice: level 1 completed, level 2 open and stored, level 2 loaded once.
    TapOn("Canvas/SummaryPanel/Panel/GoNextButton");
    TapOn("Canvas/SummaryPanel/Panel/GoNextButton");
    ASSERT_TRUE(StepUntilScene("Level2Scene"));
    SceneManager::ActiveScene()->RootObjects().front()->SetName("SeenFirst");
    Wait(3);
    EXPECT_EQ(ActiveSceneName(), "Level2Scene");
    EXPECT_NE(Find("SeenFirst"), nullptr) << "Level2Scene was loaded a second time";
    ProgressManager* progress = GameManager::Instance()->Progress();
    EXPECT_TRUE(progress->IsLevelCompleted(1));
    EXPECT_TRUE(progress->IsLevelUnlocked(2));
    const std::string stored = PlayerPrefs::GetString("user_小明/tessaryn_progress");
    EXPECT_NE(stored.find(R"({"id":1,"completed":true,"unlocked":true})"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"({"id":2,"completed":false,"unlocked":true})"), std::string::npos) << stored;
}

// The right sentence checked, redo pressed while the owl hops, a wrong order filled in: that
// sentence is never passed by the check the redo ended. It is judged when checked, and wrong.
TEST_F(Level1LearnerTest, ARedoWhileTheOwlChecksARightSentenceLeavesNoVerdictForTheNextOne) {
    EnterLevel();
    Frames(2, STEP);
    DismissGuide();
    auto* owl = builder->GetComponent<OwlJumpAnimation>();
    ASSERT_NE(owl, nullptr);
    Fill(RIGHT[0]);
    TapVerify();
    Wait(1.5f); // slot 0 marked right, the owl on its way
    ASSERT_EQ(ContainerSprite(builder->Slots()[0]), "sprites/level1/container_right.png");
    TapOn(std::string(BUILDER) + "/RedoButton");
    EXPECT_EQ(owl->Owl(), nullptr) << "the check ended with the redo";
    const std::vector<std::string> wrong = {"穿", "她", "红色", "的", "裙子"};
    Fill(wrong);
    Wait(6); // longer than the ended check would have taken
    EXPECT_EQ(builder->SelectedWords(), wrong);
    for (SentenceSlotUI* slot : builder->Slots())
        EXPECT_EQ(ContainerSprite(slot), "sprites/level1/container.png") << slot->Character();
    EXPECT_EQ(VerifyText(), SentenceBuilder::CHECK_TEXT);
    EXPECT_FALSE(builder->SpeakPanel()->activeSelf());
    EXPECT_EQ(manager->CurrentStep(), 0);
    // Checked, the wrong order gets its own verdict.
    ASSERT_TRUE(VerifyEnabled());
    TapVerify();
    ASSERT_TRUE(AwaitFeedback());
    FeedbackPanel* feedback = Feedback();
    EXPECT_TRUE(testsupport::FeedbackFits(*feedback));
    EXPECT_EQ(ContainerSprite(builder->Slots()[0]), "sprites/level1/container_wrong.png");
    TapOn(std::string(BUILDER) + "/FeedbackPanel/Card/ConfirmButton");
    Wait(1);
    EXPECT_EQ(VerifyText(), SentenceBuilder::CHECK_TEXT);
    EXPECT_EQ(manager->CurrentStep(), 0);
}

// A step whose feedback runs to several sentences in both languages: level 1's card grows to hold
// it above its OK button, which still confirms.
TEST_F(Level1LearnerTest, ALongFeedbackLiesInsideTheCardAboveItsButton) {
    UseContentCopy();
    auto step = ReadCopy("assets/level1/Level1Step1.json");
    step["feedbackText"] =
        "再看看图片，想一想词语的顺序。先说是谁，再说她穿什么，最后说衣服是什么颜色的。\n"
        "Look at the picture again and think about the word order. First say who it is, then what "
        "she wears, and last the colour of her clothes.";
    WriteCopy("assets/level1/Level1Step1.json", step);
    EnterLevel();
    Frames(2, STEP);
    DismissGuide();
    Fill({"穿", "她", "红色", "的", "裙子"});
    TapVerify();
    ASSERT_TRUE(AwaitFeedback());
    FeedbackPanel* feedback = Feedback();
    EXPECT_EQ(feedback->FeedbackText()->text, step["feedbackText"].get<std::string>());
    EXPECT_TRUE(testsupport::FeedbackFits(*feedback));
    testsupport::Screenshot("level1_feedback_long", STEP);
    TapOn(std::string(BUILDER) + "/FeedbackPanel/Card/ConfirmButton");
    Wait(1);
    EXPECT_FALSE(feedback->IsActive());
}

} // namespace
