// The grid container: cells of one size, a fixed number of columns, filled row by row from the
// upper left, the block of cells placed by the alignment in a grid larger than it, and a preferred
// size that lets a fitter grow the grid as rows are added.
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiTest.h"

namespace uitest {
namespace {

class GridLayoutTest : public UiTest {
protected:
    // Sized to its cells by a fitter, or (fit false) a fixed 400 x 300 with room to spare.
    GameObject* Grid(int childCount, bool fit = true, TextAnchor alignment = TextAnchor::UpperLeft) {
        GameObject* canvas = MakeCanvas();
        GameObject* grid = MakeElement("Grid", canvas, {0, 0}, {400, 300});
        grid_ = grid->AddComponent<GridLayoutGroup>();
        grid_->cellSize = {100, 50};
        grid_->spacing = {10, 20};
        grid_->padding = {5, 7, 3, 4};
        grid_->constraintCount = 3;
        grid_->childAlignment = alignment;
        for (int i = 0; i < childCount; ++i)
            cells_.push_back(RT(MakeElement("Cell" + std::to_string(i), grid, {0, 0}, {1, 1})));
        if (fit) {
            auto* fitter = grid->AddComponent<ContentSizeFitter>();
            fitter->horizontalFit = FitMode::PreferredSize;
            fitter->verticalFit = FitMode::PreferredSize;
        }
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

TEST_F(GridLayoutTest, TheAlignmentPlacesTheBlockOfCellsInsideThePadding) {
    // 400 x 300 with padding 5, 7 (left, right), 3, 4 (top, bottom): 3 columns of 100 with gaps
    // of 10 are 320 wide, leaving 68; 3 rows of 50 with gaps of 20 are 190 tall, leaving 103.
    struct Case {
        TextAnchor alignment;
        int children;
        Vector2 first, last; // upper-left corners of the first and the last cell
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 7, {5, 3}, {5, 143}},
        {TextAnchor::UpperCenter, 7, {5 + 34, 3}, {5 + 34, 143}},
        {TextAnchor::LowerRight, 7, {5 + 68, 3 + 103}, {5 + 68, 143 + 103}},
        // Two cells are a block 210 wide and one row: the free space is 178 x 243.
        {TextAnchor::MiddleCenter, 2, {5 + 89, 3 + 121.5f}, {5 + 89 + 110, 3 + 121.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        cells_.clear();
        SceneManager::CreateEmptyScene("Aligned");
        GameObject* grid = Grid(c.children, false, c.alignment);
        Vector2 first = Offset(grid, 0), last = Offset(grid, cells_.size() - 1);
        EXPECT_NEAR(first.x, c.first.x, 1e-3f);
        EXPECT_NEAR(first.y, c.first.y, 1e-3f);
        EXPECT_NEAR(last.x, c.last.x, 1e-3f);
        EXPECT_NEAR(last.y, c.last.y, 1e-3f);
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
