// The grid container: cells of one size, a fixed number of columns, filled row by row from the
// upper left, and a preferred size that lets a fitter grow the grid as rows are added.
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiTest.h"

namespace uitest {
namespace {

class GridLayoutTest : public UiTest {
protected:
    GameObject* Grid(int childCount) {
        GameObject* canvas = MakeCanvas();
        GameObject* grid = MakeElement("Grid", canvas, {0, 0}, {10, 10});
        grid_ = grid->AddComponent<GridLayoutGroup>();
        grid_->cellSize = {100, 50};
        grid_->spacing = {10, 20};
        grid_->padding = {5, 7, 3, 4};
        grid_->constraintCount = 3;
        for (int i = 0; i < childCount; ++i)
            cells_.push_back(RT(MakeElement("Cell" + std::to_string(i), grid, {0, 0}, {1, 1})));
        auto* fit = grid->AddComponent<ContentSizeFitter>();
        fit->horizontalFit = FitMode::PreferredSize;
        fit->verticalFit = FitMode::PreferredSize;
        LayoutRebuilder::ForceRebuildLayoutImmediate(RT(grid));
        return grid;
    }
    // A cell's upper-left corner relative to the grid's upper-left corner (y grows downwards).
    Vector2 Offset(GameObject* grid, size_t i) const {
        auto g = RT(grid)->WorldCorners();
        auto c = cells_[i]->WorldCorners();
        return {c[1].x - g[1].x, g[1].y - c[1].y};
    }
    GridLayoutGroup* grid_ = nullptr;
    std::vector<RectTransform*> cells_;
};

TEST_F(GridLayoutTest, CellsFillRowsFromTheUpperLeft) {
    GameObject* grid = Grid(7);
    const Vector2 expected[] = {{5, 3}, {115, 3}, {225, 3}, {5, 73}, {115, 73}, {225, 73}, {5, 143}};
    for (size_t i = 0; i < 7; ++i) {
        Vector2 at = Offset(grid, i);
        EXPECT_NEAR(at.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(at.y, expected[i].y, 1e-3f) << i;
        EXPECT_EQ(cells_[i]->Size(), Vector2(100, 50)) << i;
    }
}

TEST_F(GridLayoutTest, PreferredSizeCountsColumnsRowsSpacingAndPadding) {
    struct Case {
        int children;
        Vector2 size;
    };
    const Case cases[] = {
        {0, {12, 7}},                                // padding only
        {2, {5 + 7 + 210, 3 + 4 + 50}},              // fewer children than columns
        {3, {5 + 7 + 320, 3 + 4 + 50}},              // one full row
        {7, {5 + 7 + 320, 3 + 4 + 3 * 50 + 2 * 20}}, // three rows
    };
    for (const Case& c : cases) {
        cells_.clear();
        SceneManager::CreateEmptyScene("Grid" + std::to_string(c.children));
        GameObject* grid = Grid(c.children);
        EXPECT_EQ(RT(grid)->Size(), c.size) << c.children;
    }
}

TEST_F(GridLayoutTest, InactiveChildrenLeaveNoGap) {
    GameObject* grid = Grid(4);
    cells_[1]->gameObject().SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(grid));
    EXPECT_NEAR(Offset(grid, 2).x, 115, 1e-3f);
    EXPECT_NEAR(Offset(grid, 3).x, 225, 1e-3f);
    EXPECT_EQ(RT(grid)->Size().y, 3 + 4 + 50);
}

} // namespace
} // namespace uitest
