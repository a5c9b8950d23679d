// A nested canvas that overrides the sort order leaves its parent's layer: it is drawn and
// hit-tested at its own sortingOrder among the root canvases, where its parents place it and
// under their groups; without the override it is an ordinary element drawn in tree order.
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTest.h"

#include <map>
#include <string>

namespace uitest {
namespace {

class NestedCanvasTest : public UiTest {
protected:
    // Main canvas (order 0): "First" (red) then its later sibling "Second" (blue), and under
    // First a "Popup" (green, a nested canvas) reaching over Second. A root canvas "Top" (order
    // 10) holds a yellow square over part of the popup.
    void Build(bool overrideSorting, int popupOrder) {
        GameObject* main = MakeCanvas("Main", 0);
        row = MakeElement("Row", main, {0, 0}, {1280, 720});
        GameObject* first = &MakeImage("First", row, {-100, 0}, {200, 200}, {1, 0, 0, 1})->gameObject();
        popup = &MakeImage("Popup", first, {150, 0}, {200, 200}, {0, 1, 0, 1})->gameObject();
        auto* nested = popup->AddComponent<Canvas>();
        nested->overrideSorting = overrideSorting;
        nested->sortingOrder = popupOrder;
        MakeImage("Inner", popup, {0, 60}, {40, 40}, {1, 1, 1, 1});
        MakeImage("Second", row, {100, 0}, {200, 200}, {0, 0, 1, 1});
        GameObject* top = MakeCanvas("Top", 10);
        MakeImage("Yellow", top, {150, 0}, {100, 100}, {1, 1, 0, 1});
        Frames(1);
    }
    static std::string TopHit(Vector2 p) {
        auto hits = EventSystem::RaycastAll(p);
        return hits.empty() ? "" : hits[0].gameObject->name();
    }
    static std::string TopColour(Vector2 p) {
        auto renderer = UiRenderer::CreateSoftware(1280, 720);
        UiRenderer::SetCurrent(renderer.get());
        Frames(1);
        UiRenderer::SetCurrent(nullptr);
        Pixel px = PixelAt(renderer->ReadPixels(), 1280, 720, static_cast<int>(p.x), static_cast<int>(p.y));
        if (px.r > 250 && px.g > 250 && px.b > 250) return "white";
        if (px.r > 200 && px.g > 200 && px.b > 200) return "background";
        if (px.r > 200 && px.g > 200) return "yellow";
        if (px.r > 200) return "red";
        if (px.g > 200) return "green";
        if (px.b > 200) return "blue";
        return "background";
    }
    GameObject* row = nullptr;
    GameObject* popup = nullptr;
};

TEST_F(NestedCanvasTest, TheOverrideDecidesWhereTheNestedCanvasLies) {
    struct Case {
        bool overrideSorting;
        int order;
        const char* overSecond; // at screen (700, 300): popup over Second only
        const char* overTop;    // at screen (780, 360): popup, Second and Yellow
        const char* overFirst;  // at screen (600, 300): First and popup
    };
    const Case cases[] = {
        {false, 5, "Second", "Yellow", "Popup"}, // in tree order: Second comes after the popup
        {true, 5, "Popup", "Yellow", "Popup"},   // above its canvas, below the order-10 canvas
        {true, 20, "Popup", "Popup", "Popup"},   // above everything
        {true, -1, "Second", "Yellow", "First"}, // below its own canvas
    };
    const std::map<std::string, std::string> colour = {
        {"First", "red"}, {"Popup", "green"}, {"Second", "blue"}, {"Yellow", "yellow"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.overrideSorting) + " order " + std::to_string(c.order));
        SceneManager::CreateEmptyScene("UiTestScene");
        Build(c.overrideSorting, c.order);
        EXPECT_EQ(TopHit({700, 300}), c.overSecond);
        EXPECT_EQ(TopHit({780, 360}), c.overTop);
        EXPECT_EQ(TopHit({600, 300}), c.overFirst);
        EXPECT_EQ(TopColour({700, 300}), colour.at(c.overSecond));
        EXPECT_EQ(TopColour({780, 360}), colour.at(c.overTop));
        EXPECT_EQ(TopColour({600, 300}), colour.at(c.overFirst));
    }
}

TEST_F(NestedCanvasTest, ALiftedCanvasKeepsItsPlaceItsChildrenAndItsParentsGroups) {
    Build(true, 5);
    // Where its parents put it: Popup's centre at screen (690, 360), its child 60 above.
    EXPECT_EQ(TopHit({690, 420}), "Inner");
    EXPECT_EQ(TopColour({690, 420}), "white");
    EXPECT_EQ(TopHit({595, 360}), "Popup");
    EXPECT_EQ(TopHit({585, 360}), "First");

    auto* group = row->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(TopHit({700, 300}), "") << "a group above turns its taps off";
    group->blocksRaycasts = true;
    group->alpha = 0;
    EXPECT_EQ(TopColour({700, 300}), "background") << "and hides it";
    group->alpha = 1;
    popup->SetActive(false);
    EXPECT_EQ(TopHit({700, 300}), "Second");
    EXPECT_EQ(TopColour({700, 300}), "blue");
    popup->SetActive(true);
    row->SetActive(false);
    EXPECT_EQ(TopHit({700, 300}), "");
}

} // namespace
} // namespace uitest
