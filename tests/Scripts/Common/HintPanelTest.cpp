// The hint panel of cards and slots: it opens inside the screen's width (moved by the overflow
// over the root canvas's scale, also from inside its own sorting canvas) and closes back at its
// home, by its button or by a press outside; presses inside it, on its button or on the button's
// icon leave the toggle to the button.
#include "tests/support/Level1BuilderScene.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

using namespace engine;
using namespace level1test;

namespace {

class HintPanelTest : public BuilderTest {
protected:
    // One card from the game's template at x canvas units from the centre, 150 below it, on a
    // root canvas of the given scale.
    WordCardUI* CardAt(float x, float scale) {
        std::string scene = R"({"name": "Hint", "objects": [{"name": "Canvas",
            "components": [{"type": "Canvas", "scaleFactor": )" +
                            std::to_string(scale) + R"(}], "children": [
              {"name": "Backdrop", "rect": {"stretch": true}, "components": [{"type": "Image", "color": [0.9, 0.9, 0.9, 1]}]},
              {"prefab": "prefabs/WordCard.json", "name": "Card", "rect": {"pos": [)" +
                            std::to_string(x) + R"(, -150]}}]}]})";
        EXPECT_TRUE(SceneManager::LoadSceneFromJson(scene));
        Frames(1);
        auto* card = Get<WordCardUI>("Canvas/Card");
        if (!card) return nullptr;
        WordOption record = Word("红色", "hóng sè", "红色", "red", "The skirt is red.", "裙子是红色的。");
        card->Setup("红色", "hóng sè", nullptr, &record);
        panel = card->HintPanel()->GetComponent<RectTransform>();
        return card;
    }
    void Toggle(WordCardUI* card) { Tap(CentreOf(card->TopExpandButton()->gameObject())); }
    // The panel's left and right edges on screen.
    std::pair<float, float> Edges() const {
        auto c = panel->WorldCorners();
        return {c[0].x, c[2].x};
    }
    RectTransform* panel = nullptr;
};

TEST_F(HintPanelTest, ItOpensInsideTheScreenAndClosesBackAtItsHome) {
    struct Case {
        float x;     // the card, in canvas units from the centre
        float scale; // the root canvas's
        float shift; // the panel's move on opening, in canvas units
    };
    // The panel is 320 units wide over the card's centre. At scale 1 the canvas is 1280 units:
    // a card at -600 puts the panel's left edge at 640 - 600 - 160 = -120 px. At scale 2 the
    // canvas is 640 units: a card at -300 puts it at (320 - 300 - 160) x 2 = -280 px, 140 units.
    const Case cases[] = {{0, 1, 0},      {-600, 1, 120}, {600, 1, -120}, {-460, 1, 0},
                          {-300, 2, 140}, {300, 2, -140}, {0, 2, 0},      {-100, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("card at " + std::to_string(c.x) + ", scale " + std::to_string(c.scale));
        WordCardUI* card = CardAt(c.x, c.scale);
        ASSERT_NE(card, nullptr);
        const Vector2 home = panel->anchoredPosition;
        EXPECT_EQ(card->HintPanelHome(), home);
        Toggle(card);
        ASSERT_TRUE(card->HintPanel()->activeSelf());
        EXPECT_NEAR(panel->anchoredPosition.x, home.x + c.shift, 0.01f);
        EXPECT_FLOAT_EQ(panel->anchoredPosition.y, home.y);
        auto [left, right] = Edges();
        EXPECT_GE(left, -0.01f);
        EXPECT_LE(right, 1280.01f);
        Toggle(card);
        EXPECT_FALSE(card->HintPanel()->activeSelf());
        EXPECT_EQ(panel->anchoredPosition, home);
        // Opened again and closed by a press outside: home again, never further each time.
        Toggle(card);
        EXPECT_NEAR(panel->anchoredPosition.x, home.x + c.shift, 0.01f);
        Tap({c.x < 0 ? 1200.0f : 80.0f, 700});
        EXPECT_FALSE(card->HintPanel()->activeSelf());
        EXPECT_EQ(panel->anchoredPosition, home);
    }
}

TEST_F(HintPanelTest, PressesInsideThePanelLeaveItOpen) {
    WordCardUI* card = CardAt(0, 1);
    ASSERT_NE(card, nullptr);
    Toggle(card);
    ASSERT_TRUE(card->HintPanel()->activeSelf());
    Tap(CentreOf(card->SpeedButton()->gameObject()));
    EXPECT_TRUE(card->HintPanel()->activeSelf());
    EXPECT_EQ(card->SpeedLabel()->text, "x2") << "the side button itself ran";
    Tap(CentreOf(card->SoundButton()->gameObject()));
    EXPECT_TRUE(card->HintPanel()->activeSelf());
    Tap(CentreOf(*card->HintPanel()->Find("Title")));
    EXPECT_TRUE(card->HintPanel()->activeSelf());
    Tap(CentreOf(*card->HintPanel()));
    EXPECT_TRUE(card->HintPanel()->activeSelf());
}

TEST_F(HintPanelTest, APressOnTheButtonsIconTogglesThePanelOnce) {
    WordCardUI* card = CardAt(0, 1);
    ASSERT_NE(card, nullptr);
    GameObject* icon = card->TopExpandButton()->gameObject().Find("Image");
    ASSERT_NE(icon, nullptr);
    // Only the icon takes the press: the button's own picture lets taps through.
    card->TopExpandButton()->gameObject().GetComponent<Image>()->raycastTarget = false;
    Tap(CentreOf(*icon));
    EXPECT_TRUE(card->HintPanel()->activeSelf());
    Tap(CentreOf(*icon));
    EXPECT_FALSE(card->HintPanel()->activeSelf()) << "closed by the toggle, not closed and reopened";
    Tap(CentreOf(*icon));
    EXPECT_TRUE(card->HintPanel()->activeSelf());
}

TEST_F(HintPanelTest, AnOpenPanelLiesAboveTheRowThatFollowsIt) {
    ASSERT_NE(Load(), nullptr);
    WordCardUI* first = builder->Cards().at(0);
    Tap(CentreOf(first->TopExpandButton()->gameObject()));
    ASSERT_TRUE(first->HintPanel()->activeSelf());
    // The panel draws in its own canvas layer above the builder's canvas.
    auto* canvas = first->HintPanel()->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    // Slide the second card under the panel: a press there lands on the panel, not the card.
    WordCardUI* second = builder->Cards().at(1);
    builder->WordBankContainer()->GetComponent<HorizontalLayoutGroup>()->SetEnabled(false);
    auto* rt = second->gameObject().GetComponent<RectTransform>();
    rt->SetPosition(first->HintPanel()->GetComponent<RectTransform>()->position());
    Frames(1);
    auto hits = EventSystem::RaycastAll(CentreOf(*first->HintPanel()));
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits[0].gameObject->IsChildOf(first->HintPanel())) << hits[0].gameObject->Path();
    Tap(CentreOf(*first->HintPanel()));
    EXPECT_FALSE(second->IsUsed());
    EXPECT_TRUE(first->HintPanel()->activeSelf());
}

} // namespace
