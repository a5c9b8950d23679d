/*
 * Checks that layout groups place and size children and that fitters size an element to its
 * content. The fixture builds a row or column, a test sets options on the group, and a rebuild
 * then applies them: directly, by running a frame, or through Canvas::ForceUpdateCanvases.
 * Changing a field alone moves nothing, so results are read after one of these. Expected positions
 * are compared through world corners.
 */
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiTest.h"

namespace uitest {
namespace {

class LayoutTest : public UiTest {
protected:
    // Fills group and children as a side effect, with children in creation order; it appends, so a
    // second call in one test would mix two rows. The row's 10 × 10 and the children's shared
    // position are placeholders that layout must replace.
    GameObject* Row(bool vertical, std::vector<Vector2> childSizes) {
        GameObject* canvas = MakeCanvas();
        GameObject* row = MakeElement("Row", canvas, {0, 0}, {10, 10});
        group = vertical ? static_cast<LayoutGroup*>(row->AddComponent<VerticalLayoutGroup>())
                         : row->AddComponent<HorizontalLayoutGroup>();
        for (size_t i = 0; i < childSizes.size(); ++i)
            children.push_back(RT(MakeElement("C" + std::to_string(i), row, {0, 0}, childSizes[i])));
        return row;
    }
    LayoutGroup* group = nullptr;
    std::vector<RectTransform*> children;
};

TEST_F(LayoutTest, FitterSizesARowToSumOfChildrenPlusSpacingAndPadding) {
    GameObject* row = Row(false, {{100, 40}, {60, 80}, {30, 20}});
    group->spacing = 12;
    group->padding = {5, 7, 3, 4};
    group->childAlignment = TextAnchor::MiddleCenter;
    auto* fit = row->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = FitMode::PreferredSize;
    fit->verticalFit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(row));
    // 100 + 60 + 30 + 12 × 2 + 5 + 7, and the tallest child + 3 + 4.
    EXPECT_FLOAT_EQ(RT(row)->Size().x, 226);
    EXPECT_FLOAT_EQ(RT(row)->Size().y, 87);
    // Children keep their sizes and sit left to right, centred vertically inside the padding.
    float left = RT(row)->WorldCorners()[0].x;
    // From the row's left edge: padding 5, then 5 + 100 + 12 = 117, then 117 + 60 + 12 = 189.
    float expectedX[] = {5, 117, 189};
    for (size_t i = 0; i < 3; ++i) {
        auto c = children[i]->WorldCorners();
        EXPECT_NEAR(c[0].x - left, expectedX[i], 1e-3f) << i;
        // Corner 0 is at the bottom and corner 1 at the top, so the padded area runs from bottom +
        // 4 to top - 3.
        EXPECT_NEAR((c[0].y + c[1].y) / 2,
                    (RT(row)->WorldCorners()[0].y + 4 + RT(row)->WorldCorners()[1].y - 3) / 2, 1e-3f);
    }
    EXPECT_EQ(children[1]->Size(), Vector2(60, 80));

    children[2]->gameObject().SetActive(false); // inactive children take no part
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(row));
    // Two children leave one gap: 160 + 12, plus 5 + 7 of padding. The inactive child takes its
    // gap with it.
    EXPECT_FLOAT_EQ(RT(row)->Size().x, 100 + 60 + 12 + 12);
}

TEST_F(LayoutTest, ControlledChildSizesFollowPreferredSizesAndExpand) {
    GameObject* row = Row(true, {{10, 10}, {10, 10}});
    children[0]->gameObject().AddComponent<LayoutElement>()->preferredHeight = 30;
    auto* label = children[1]->gameObject().AddComponent<Label>();
    label->text = "你好";
    label->fontSize = 20;
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = true;
    group->spacing = 4;
    RT(row)->sizeDelta = {200, 300};
    EXPECT_NEAR(group->PreferredSize(Axis::Vertical), 30 + 4 + label->preferredHeight(), 1e-3f);
    // Across a column the widest child counts, here two characters of size 20. The first child
    // prefers a height but no width.
    EXPECT_NEAR(group->PreferredSize(Axis::Horizontal), 40, 1);
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(row));
    EXPECT_FLOAT_EQ(children[0]->Size().y, 30);
    EXPECT_FLOAT_EQ(children[0]->Size().x, 200) << "expanded across";
    EXPECT_NEAR(children[1]->Size().y, label->preferredHeight(), 1e-3f);
    // Top-aligned: the first child starts at the top edge, the second 4 below it.
    float top = RT(row)->WorldCorners()[1].y;
    EXPECT_NEAR(children[0]->WorldCorners()[1].y, top, 1e-3f);
    // 34 is the first child's height of 30 plus the spacing of 4.
    EXPECT_NEAR(children[1]->WorldCorners()[1].y, top - 34, 1e-3f);

    group->childAlignment = TextAnchor::LowerRight;
    group->childForceExpandWidth = false;
    group->childControlWidth = false;
    children[0]->sizeDelta.x = 50;
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(row));
    // With width no longer controlled, the child keeps its own 50 and is pushed to the right edge.
    // The last child, not the first, touches the bottom, so the order from top to bottom stays.
    EXPECT_NEAR(children[0]->WorldCorners()[2].x, RT(row)->WorldCorners()[2].x, 1e-3f);
    EXPECT_NEAR(children[1]->WorldCorners()[0].y, RT(row)->WorldCorners()[0].y, 1e-3f);
}

TEST_F(LayoutTest, FitterOnALabelAndTheFrameLoopLaysOutEveryFrame) {
    GameObject* canvas = MakeCanvas();
    auto* label = MakeElement("L", canvas, {0, 0}, {10, 10})->AddComponent<Label>();
    label->text = "一二三";
    label->fontSize = 30;
    auto* fit = label->gameObject().AddComponent<ContentSizeFitter>();
    fit->horizontalFit = FitMode::PreferredSize;
    // No explicit rebuild: the frame itself must run layout, and again after the text changes.
    // Three characters of size 30 give 90, four give 120.
    Frames(1);
    EXPECT_NEAR(label->rectTransform()->Size().x, 90, 1);
    label->text = "一二三四";
    Frames(1);
    EXPECT_NEAR(label->rectTransform()->Size().x, 120, 1);
    // Nested: a row of fitted labels fits itself to them.
    GameObject* row = MakeElement("Row", canvas, {0, 0}, {0, 0});
    row->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
    row->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    // The label brings its fitter along, so the row's width depends on children that size
    // themselves first: 120 + 30 + 10 of spacing.
    RT(&label->gameObject())->SetParent(row, false);
    auto* second = MakeElement("L2", row, {0, 0}, {10, 10})->AddComponent<Label>();
    second->text = "五";
    second->fontSize = 30;
    second->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(RT(row)->Size().x, 120 + 30 + 10, 1);
}

} // namespace
} // namespace uitest
