// The hint panels in the shipped level scene: every card's and filled slot's panel opens inside
// the screen (cards' above them, slots' below them, the last card's moved in from the right
// edge) and lies above everything around it, but beneath the verdict of a check.
#include "tests/Scripts/Level1/Level1SceneTest.h"

#include "Common/FeedbackPanel.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace level1test;

namespace {

class HintPanelSceneTest : public Level1SceneTest {};

TEST_F(HintPanelSceneTest, EveryPanelOfTheShippedStepOpensOnScreen) {
    EnterLevel();
    Wait(0.5f);
    DismissGuide();
    TapCard(RIGHT[0][0]);
    TapCard(RIGHT[0][1]);
    struct Panel {
        std::string name;
        Button* toggle;
        GameObject* panel;
    };
    std::vector<Panel> panels;
    for (WordCardUI* card : builder->Cards())
        panels.push_back({"card " + card->Character(), card->TopExpandButton(), card->HintPanel()});
    for (SentenceSlotUI* slot : builder->Slots())
        if (slot->IsFilled())
            panels.push_back({"slot " + slot->Character(), slot->TopExpandButton(), slot->HintPanel()});
    ASSERT_EQ(panels.size(), builder->Cards().size() + 2);
    bool moved = false;
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.name);
        auto* rt = p.panel->GetComponent<RectTransform>();
        const Vector2 home = rt->anchoredPosition;
        Tap(CentreOf(p.toggle->gameObject()));
        ASSERT_TRUE(p.panel->activeSelf());
        auto c = rt->WorldCorners();
        EXPECT_GE(c[0].x, -0.01f);
        EXPECT_LE(c[2].x, 1280.01f);
        EXPECT_LE(c[2].y, 720.01f) << "the top of the panel is on screen too";
        moved = moved || rt->anchoredPosition.x != home.x;
        // Nothing of the scene lies above the middle of an open panel.
        auto hits = EventSystem::RaycastAll(CentreOf(*p.panel));
        ASSERT_FALSE(hits.empty());
        EXPECT_TRUE(hits[0].gameObject->IsChildOf(p.panel)) << hits[0].gameObject->Path();
        Tap(CentreOf(p.toggle->gameObject()));
        EXPECT_FALSE(p.panel->activeSelf());
        EXPECT_EQ(rt->anchoredPosition, home);
    }
    EXPECT_TRUE(moved) << "the last card's panel reaches past the right edge unless moved";

    // A picture of the last card's panel, moved in from the edge.
    Tap(CentreOf(panels[builder->Cards().size() - 1].toggle->gameObject()));
    testsupport::Screenshot("level1_hint_at_the_edge", STEP);
    // A slot's panel opens below its slot, over the word bank.
    Tap({640, 700});
    Tap(CentreOf(builder->Slots().at(0)->TopExpandButton()->gameObject()));
    ASSERT_TRUE(builder->Slots().at(0)->HintPanel()->activeSelf());
    testsupport::Screenshot("level1_hint_of_a_slot", STEP);
}

// A free card's hint panel opened while the owl checks a wrong sentence: when the verdict comes,
// the panel's buttons lie under the feedback's card, which must cover them and take their taps.
TEST_F(HintPanelSceneTest, TheVerdictCoversAHintPanelOpenedDuringTheCheck) {
    EnterLevel();
    Wait(0.5f);
    DismissGuide();
    Fill({"她", "穿", "蓝色", "的", "裙子"});
    TapVerify();
    Wait(0.3f);
    WordCardUI* free = CardFor("红色");
    ASSERT_NE(free, nullptr);
    ASSERT_FALSE(free->IsUsed());
    Tap(CentreOf(free->TopExpandButton()->gameObject()));
    ASSERT_TRUE(free->HintPanel()->activeSelf());
    ASSERT_TRUE(AwaitFeedback(600));
    FeedbackPanel* feedback = Feedback();
    ASSERT_TRUE(free->HintPanel()->activeSelf()) << "nothing has closed it yet";
    testsupport::Screenshot("level1_feedback_over_hint", STEP);

    GameObject* card = Find(std::string(BUILDER) + "/FeedbackPanel/Card");
    auto inCard = [&](Vector2 p) {
        return RectTransformUtility::RectangleContainsScreenPoint(*RectTransform::Of(*card), p);
    };
    const float speedBefore = WordCardUI::SharedSpeed();
    for (Button* button : {free->SoundButton(), free->SpeedButton()}) {
        SCOPED_TRACE(button->gameObject().name());
        const Vector2 at = CentreOf(button->gameObject());
        ASSERT_TRUE(inCard(at)) << "the hint panel's button lies under the feedback's card";
        auto hits = EventSystem::RaycastAll(at);
        ASSERT_FALSE(hits.empty());
        EXPECT_TRUE(hits[0].gameObject->IsChildOf(card)) << hits[0].gameObject->Path();
        Tap(at);
    }
    EXPECT_EQ(WordCardUI::SharedSpeed(), speedBefore) << "the speed button took a tap through the card";
    EXPECT_TRUE(feedback->IsActive());
    // The verdict is still answered where it shows.
    TapOn(std::string(BUILDER) + "/FeedbackPanel/Card/ConfirmButton");
    Wait(0.6f);
    EXPECT_FALSE(feedback->IsActive());
}

} // namespace
