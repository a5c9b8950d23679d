// The sentence builder: a step's slots and shuffled cards, placing and taking back words, the
// all-filled rule in both modes, the verdict with and without a verifier, the feedback text,
// redo, the speak panel and the builders' own speed state.
#include "tests/Scripts/Level1/BuilderTestScene.h"

#include "engine/core/Log.h"

using namespace engine;
using namespace level1test;

namespace {

class SentenceBuilderTest : public BuilderTest {};

TEST_F(SentenceBuilderTest, AStepGivesOneSlotPerWordAndEveryCardInShuffledOrder) {
    ASSERT_NE(Load(), nullptr);
    auto slots = builder->Slots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(builder->SlotsContainer()->ChildCount(), 3u) << "the placeholder is gone";
    EXPECT_FLOAT_EQ(slots[0]->Background()->rectTransform()->localScale.x, 1.05f);
    EXPECT_FLOAT_EQ(slots[1]->Background()->rectTransform()->localScale.x, 1.0f);
    auto cards = builder->Cards();
    ASSERT_EQ(cards.size(), 5u);
    std::vector<std::string> shown;
    for (auto* c : cards)
        shown.push_back(c->Character());
    std::vector<std::string> sorted = shown, expected = {"她", "穿", "红色", "蓝色", "黑色"};
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(VerifyText(), "Check");
    EXPECT_FALSE(VerifyEnabled());
    EXPECT_FALSE(builder->SpeakPanel()->activeSelf());
}

TEST_F(SentenceBuilderTest, CheckIsPressableOnlyOnceEverySlotIsFilled) {
    ASSERT_NE(Load(), nullptr);
    TapCard("她");
    EXPECT_FALSE(VerifyEnabled());
    TapCard("穿");
    EXPECT_FALSE(VerifyEnabled());
    TapCard("蓝色");
    EXPECT_TRUE(VerifyEnabled());
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"她", "穿", "蓝色"}));
}

} // namespace

namespace {
TEST_F(SentenceBuilderTest, PictureOfAStepWithTwoWordsPlacedAndAHintOpen) {
    ASSERT_NE(Load(), nullptr);
    TapCard("她");
    TapCard("穿");
    Tap(CentreOf(CardFor("蓝色")->TopExpandButton()->gameObject()));
    EXPECT_TRUE(CardFor("蓝色")->HintPanel()->activeSelf());
    Screenshot("level1_builder_step.png");
}
} // namespace
