// The horizontal on-screen clamp: a panel past either edge comes back by exactly its overhang,
// divided by the root canvas's scale, also inside a nested canvas; nothing moves without a canvas.
#include "Common/ScreenClamp.h"

#include "engine/ui/Canvas.h"
#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

class ScreenClampTest : public testsupport::GameSceneTest {
protected:
    // A 200-wide panel at x (canvas units, from the canvas centre) on a root canvas of scale s,
    // optionally inside a nested canvas.
    RectTransform* Panel(float x, float scale, bool nested) {
        std::string inner =
            R"({"name": "Panel", "rect": {"pos": [)" + std::to_string(x) + R"(, 0], "size": [200, 100]}})";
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

TEST_F(ScreenClampTest, NothingMovesWithoutACanvas) {
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Bare", "objects": [
        {"name": "Panel", "rect": {"pos": [-5000, 0], "size": [200, 100]}}]})"));
    auto* panel = Get<RectTransform>("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ScreenClamp::ClampHorizontally(*panel), 0);
    EXPECT_EQ(panel->anchoredPosition.x, -5000);
}

} // namespace
