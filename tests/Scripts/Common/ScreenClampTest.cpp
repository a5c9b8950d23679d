// The on-screen clamps: a panel past either edge comes back by exactly its overhang, divided by the
// root canvas's scale, also inside a nested canvas; vertically with a margin kept free, the top
// edge first when the panel is taller than the room; nothing moves without a canvas.
#include "Common/ScreenClamp.h"

#include "engine/ui/Canvas.h"
#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

class ScreenClampTest : public testsupport::GameSceneTest {
protected:
    // A 200-wide panel at x (canvas units, from the canvas centre) on a root canvas of scale s,
    // optionally inside a nested canvas.
    RectTransform* Panel(float x, float scale, bool nested, float y = 0, float height = 100) {
        std::string inner = R"({"name": "Panel", "rect": {"pos": [)" + std::to_string(x) + ", " +
                            std::to_string(y) + R"(], "size": [200, )" + std::to_string(height) + "]}}";
        std::string child = nested ? R"({"name": "Nested", "rect": {"size": [10, 10]},
            "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
                                         inner + "]}"
                                   : inner;
        std::string scene = R"({"name": "ClampScene", "objects": [{"name": "Canvas",
            "components": [{"type": "Canvas", "scaleFactor": )" +
                            std::to_string(scale) + R"(}], "children": [)" + child + "]}]}";
        EXPECT_TRUE(SceneManager::LoadSceneFromJson(scene));
        Frames(1);
        return Get<RectTransform>(nested ? "Canvas/Nested/Panel" : "Canvas/Panel");
    }
};

TEST_F(ScreenClampTest, APanelPastAnEdgeMovesBackByItsOverhang) {
    struct Case {
        float x;
        float scale;
        bool nested;
        float correction;
    };
    // Screen 1280 wide. At scale 1 the canvas is 1280 units: a panel centred at -600 has its left
    // edge at 640 - 600 - 100 = -60 px. At scale 2 it is 640 units: centred at -300, the left edge
    // is at (320 - 300 - 100) units = -160 px, which is 80 units.
    const Case cases[] = {
        {0, 1, false, 0},     {-600, 1, false, 60}, {600, 1, false, -60}, {-300, 2, false, 80},
        {300, 2, false, -80}, {-600, 1, true, 60},  {300, 2, true, -80},  {-540, 1, false, 0},
    };
    for (const Case& c : cases) {
        RectTransform* panel = Panel(c.x, c.scale, c.nested);
        ASSERT_NE(panel, nullptr);
        float before = panel->anchoredPosition.x;
        EXPECT_FLOAT_EQ(ScreenClamp::ClampHorizontally(*panel), c.correction) << c.x << " scale " << c.scale;
        EXPECT_FLOAT_EQ(panel->anchoredPosition.x, before + c.correction);
        EXPECT_FLOAT_EQ(ScreenClamp::HorizontalCorrection(*panel), 0) << "clamped twice";
    }
}

TEST_F(ScreenClampTest, APanelPastTheTopOrBottomMovesBackInsideTheMargin) {
    struct Case {
        float y;
        float height;
        float scale;
        float margin; // screen points
        float correction;
    };
    // Screen 720 high. At scale 1 a 100-high panel centred at 330 has its top at 360 + 330 + 50 =
    // 740 px; with a margin of 16 it comes down by 36. At scale 2 the canvas is 360 units: centred
    // at -160, the bottom is at (180 - 160 - 50) units = -60 px, up by 76 px = 38 units. A panel
    // of 760 taller than the 688 px of room keeps its top at 704.
    const Case cases[] = {
        {0, 100, 1, 16, 0},     {330, 100, 1, 16, -36}, {-330, 100, 1, 16, 36}, {330, 100, 1, 0, -20},
        {-160, 100, 2, 16, 38}, {0, 760, 1, 16, -36},   {-100, 760, 1, 16, 64}, {294, 100, 1, 16, 0},
    };
    for (const Case& c : cases) {
        RectTransform* panel = Panel(0, c.scale, false, c.y, c.height);
        ASSERT_NE(panel, nullptr);
        const float before = panel->anchoredPosition.y;
        EXPECT_FLOAT_EQ(ScreenClamp::ClampVertically(*panel, c.margin), c.correction)
            << c.y << " height " << c.height << " scale " << c.scale;
        EXPECT_FLOAT_EQ(panel->anchoredPosition.y, before + c.correction);
        EXPECT_FLOAT_EQ(ScreenClamp::VerticalCorrection(*panel, c.margin), 0) << "clamped twice";
    }
}

TEST_F(ScreenClampTest, NothingMovesWithoutACanvas) {
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Bare", "objects": [
        {"name": "Panel", "rect": {"pos": [-5000, 0], "size": [200, 100]}}]})"));
    auto* panel = Get<RectTransform>("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ScreenClamp::ClampHorizontally(*panel), 0);
    EXPECT_EQ(ScreenClamp::ClampVertically(*panel, 16), 0);
    EXPECT_EQ(panel->anchoredPosition.x, -5000);
}

} // namespace
