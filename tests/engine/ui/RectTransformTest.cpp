/*
 * Checks the geometry of UI rectangles by building a canvas with nested elements, setting their
 * anchors, pivot, size, scale or rotation, and comparing the resulting corners and positions with
 * numbers worked out by hand. The expected values are in screen pixels with the origin at the
 * bottom left of a 1280 × 720 screen, so an element centred on the canvas sits at (640, 360).
 * Layout is read straight after a field is set, with no frame run in between. The last test
 * reaches the same fields through scene JSON instead of code.
 */
#include "engine/core/internal/SceneReader.h"
#include "tests/engine/ui/UiTest.h"

#include <gmock/gmock.h>

namespace uitest {
namespace {

// Compares x and y only; z is ignored, so expected values may be given as two numbers.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectangle) {
    GameObject* canvas = MakeCanvas();
    // A 400 × 200 panel centred on the screen holds the elements below.
    GameObject* panel = MakeElement("Panel", canvas, {0, 0}, {400, 200});
    // The first five values go into the element, the last two are the screen corners they must
    // produce.
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Vector3 bottomLeft, topRight;
    };
    // Panel spans x 440..840, y 260..460 on screen.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335}, {690, 385}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {450, 280}, {550, 330}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {730, 400}, {830, 450}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {440, 260}, {840, 460}},     // stretch
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -40}, {455, 280}, {835, 440}}, // inset
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {440, 430}, {840, 460}},       // top bar
    };
    for (const Case& c : cases) {
        // Position and size are set before the anchors and must survive the change. In the inset
        // case the width is 400 − 20 = 380 about x = 640 + 5, giving 455..835.
        GameObject* e = MakeElement("E", panel, c.pos, c.size);
        auto* rt = RT(e);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        // Corners run clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3
        // bottom right.
        auto corners = rt->WorldCorners();
        ExpectNear(corners[0], c.bottomLeft);
        ExpectNear(corners[2], c.topRight);
        ExpectNear(corners[1], {c.bottomLeft.x, c.topRight.y});
        ExpectNear(corners[3], {c.topRight.x, c.bottomLeft.y});
        GameObject::Destroy(e);
    }
}

TEST_F(RectTransformTest, ScaleAndRotationActAboutThePivotAndCanvasScaleMapsToScreen) {
    GameObject* canvas = MakeCanvas("Canvas", 0, 2); // 640 × 360 canvas units on a 1280 × 720 screen
    EXPECT_FLOAT_EQ(RT(canvas)->Size().x, 640);
    EXPECT_FLOAT_EQ(RT(canvas)->lossyScale().x, 2) << "the canvas's world scale is its scale factor";
    // Anchor and pivot are both at the canvas's lower left, so corner 0 stays at the screen's
    // origin and corner 2 is the size times the scale: 100 × 2 by 50 × 2.
    GameObject* e = MakeElement("E", canvas, {0, 0}, {100, 50}, {0, 0}, {0, 0});
    ExpectNear(RT(e)->WorldCorners()[2], {200, 100});
    RT(e)->localScale = {2, 1, 1};
    ExpectNear(RT(e)->WorldCorners()[2], {400, 100});
    RT(e)->localScale = {1, 1, 1};
    // Positive angles turn anticlockwise. The bottom right corner goes from (200, 0) to (0, 200),
    // the top left from (0, 100) to (−100, 0).
    RT(e)->localRotation = 90; // the width now points up
    auto c = RT(e)->WorldCorners();
    ExpectNear(c[0], {0, 0});
    ExpectNear(c[3], {0, 200});
    ExpectNear(c[1], {-100, 0});
    EXPECT_NEAR(RT(e)->lossyScale().x, 2, 1e-4f);
}

TEST_F(RectTransformTest, ReferenceResolutionScalesWithTheScreen) {
    GameObject* go = MakeCanvas();
    auto* canvas = go->GetComponent<Canvas>();
    // Both ratios are 2/3 here (1280 / 1920 and 720 / 1080), so the match value makes no
    // difference until the screen changes shape.
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->ScaleFactor(), 1280.0f / 1920.0f, 1e-4f);
    // A plain average of the ratios would give 0.75, which the tolerance rejects.
    Screen::SetSize(1920, 540); // width ratio 1, height ratio 0.5: log-space blend gives √0.5
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(0.5f), 1e-4f);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsLocalPositionAndConversions) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeElement("Panel", canvas, {0, 0}, {400, 200});
    GameObject* e = MakeElement("E", panel, {0, 0}, {0, 40});
    RT(e)->anchorMin = {0, 0.5f};
    RT(e)->anchorMax = {1, 0.5f};
    // The anchors span the panel's 400 units and stay put, so a width of 250 is stored as a
    // sizeDelta of 250 − 400 = −150.
    RT(e)->SetSizeWithCurrentAnchors(Axis::Horizontal, 250);
    EXPECT_FLOAT_EQ(RT(e)->Size().x, 250);
    EXPECT_FLOAT_EQ(RT(e)->sizeDelta.x, -150);
    // Both vertical anchors are at 0.5, so there is no span to subtract and the height is the
    // sizeDelta itself.
    RT(e)->SetSizeWithCurrentAnchors(Axis::Vertical, 60);
    EXPECT_FLOAT_EQ(RT(e)->Size().y, 60);

    // Local position counts from the parent's pivot. The panel's is at (640, 360), so (30, −10)
    // lands on (670, 350).
    RT(e)->SetLocalPosition({30, -10, 0});
    ExpectNear(RT(e)->localPosition(), {30, -10});
    ExpectNear(RT(e)->position(), {670, 350});

    Vector2 local;
    // With a null camera, screen and world coordinates coincide; the result is measured from the
    // panel's pivot, here its centre.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*RT(panel), {640 + 50, 360 - 20},
                                                                         nullptr, local));
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, -20, 1e-3f);
    // The panel starts at x = 440, so 450 is inside and 430 is outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*RT(panel), {450, 270}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*RT(panel), {430, 270}));
    Vector2 screen = RectTransformUtility::WorldToScreenPoint(nullptr, RT(e)->position());
    EXPECT_NEAR(screen.x, 670, 1e-3f);
}

TEST_F(RectTransformTest, ReparentingKeepsOrDropsTheWorldPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* a = MakeElement("A", canvas, {-300, 0}, {100, 100});
    GameObject* b = MakeElement("B", canvas, {300, 0}, {100, 100});
    RT(b)->localScale = {2, 2, 1};
    GameObject* child = MakeElement("Child", a, {10, 10}, {20, 20});
    Vector3 before = RT(child)->position();

    // Keeping the world position under a parent of scale 2 must halve the child's local scale, so
    // that ½ × 2 still gives a world scale of 1.
    RT(child)->SetParent(b, true);
    EXPECT_EQ(child->parent(), b);
    ExpectNear(RT(child)->position(), before);
    EXPECT_NEAR(RT(child)->lossyScale().x, 1, 1e-4f);

    RT(child)->SetParent(a, false);
    // The local values made under B stay as they are: (350 − 940, 370 − 360) / 2, scale ½.
    ExpectNear(RT(child)->anchoredPosition, {-295, 5});
    EXPECT_NEAR(RT(child)->localScale.x, 0.5f, 1e-4f);
    EXPECT_EQ(RT(child)->GetSiblingIndex(), 0);
    GameObject* other = MakeElement("Other", a, {0, 0}, {1, 1});
    RT(other)->SetAsFirstSibling();
    EXPECT_EQ(RT(child)->GetSiblingIndex(), 1);
}

TEST_F(RectTransformTest, TerseRectKeyInSceneFiles) {
    const char* scene = R"({ "name": "S", "objects": [
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "A", "rect": { "anchor": [0, 1], "pivot": [0, 1], "pos": [10, -20], "size": [300, 80] } },
          { "name": "B", "rect": { "stretch": true, "scale": 0.5, "rotation": 15 } },
          { "name": "C", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 40] } } ] } ] })";
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(scene));
    auto* root = SceneManager::ActiveScene()->FindRoot("Canvas");
    // The short "anchor" key sets anchorMin and anchorMax alike, while "stretch" puts them at
    // opposite corners.
    auto* a = RT(root->Find("A"));
    EXPECT_EQ(a->anchorMin, Vector2(0, 1));
    EXPECT_EQ(a->anchorMax, Vector2(0, 1));
    EXPECT_EQ(a->anchoredPosition, Vector2(10, -20));
    EXPECT_EQ(a->sizeDelta, Vector2(300, 80));
    auto* b = RT(root->Find("B"));
    EXPECT_EQ(b->anchorMax, Vector2(1, 1));
    // A single number for "scale" applies to x and y; z stays 1.
    EXPECT_EQ(b->localScale, Vector3(0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(b->localRotation, 15);
    EXPECT_FLOAT_EQ(RT(root->Find("C"))->Size().x, 1280);

    // Collect mode gathers problems instead of stopping at the first, so ReadScene still returns
    // data and the misspelt key is found in the list.
    ReadContext cx("bad", ReadContext::Mode::Collect);
    auto data = SceneReader::ReadScene(R"({"objects": [{"name": "X", "rect": {"anchr": [0, 0]}}]})", "S", cx);
    ASSERT_TRUE(data);
    EXPECT_THAT(cx.Problems(), testing::Contains(testing::HasSubstr("unknown rect key 'anchr'")));
}

} // namespace
} // namespace uitest
