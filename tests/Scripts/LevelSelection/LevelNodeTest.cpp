// A node's level id from its setting and its name, and its look and tap for each progress state.
#include "LevelSelection/LevelNode.h"
#include "LevelSelection/LevelSelectionManager.h"

#include "tests/Scripts/LevelSelection/MapTestScene.h"

using namespace engine;
using maptest::Marks;

namespace {

// LevelIdFor keeps a setting from 1 to 5 whatever the name says, and otherwise reads the name. If
// the name gives no level in that range either, the setting comes back unchanged, even one that is
// itself out of range.
TEST(LevelNodeIdTest, TheSettingInRangeWinsElseTheNameDecides) {
    struct Case {
        const char* name;
        int levelId;
        int expected;
    };
    // "Node2" with 7 gives 2 because 7 is out of range, while "Node1" with 4 keeps 4; "Other" with
    // 9 has no usable name and returns the 9. The name must match as a whole and in case: "Node3b"
    // and "node2" give nothing, "Node03" gives 3.
    const Case cases[] = {
        {"NodeTrophy", 0, 5}, {"Node2", 7, 2},           {"Node9", 0, 0},      {"Node3", 3, 3},
        {"Node5", 0, 5},      {"Node1", 4, 4},           {"NodeTrophy", 2, 2}, {"Node0", 0, 0},
        {"Node", 0, 0},       {"Node3b", 0, 0},          {"Node-2", 0, 0},     {"Node03", 0, 3},
        {"Trophy", 0, 0},     {"Other", 9, 9},           {"node2", -1, -1},    {"NodeTrophy", 6, 5},
        {"Node4", -3, 4},     {"Node99999999999", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.levelId));
        EXPECT_EQ(LevelNode::LevelIdFor(c.levelId, c.name), c.expected);
    }
}

class LevelNodeTest : public testsupport::GameSceneTest {
protected:
    // The asset is written before the scene loads because the map component names it by path. A
    // failed load ends SetUp, and GoogleTest then skips the test body.
    void SetUp() override {
        GameSceneTest::SetUp();
        UseOwnContent();
        WriteContent("assets/map.json", maptest::FULL_CONFIG);
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(maptest::MapScene()));
        Frames(1);
        map = Get<LevelSelectionManager>("Canvas/Map");
    }
    LevelSelectionManager* map = nullptr;
};

// Setup is called directly with all four pairs of flags, so stored progress plays no part. One
// node takes them in turn, so each call must also hide what the last one showed: the arrow of the
// second row has to go in the third.
TEST_F(LevelNodeTest, LooksFollowTheProgressState) {
    struct Case {
        bool unlocked, completed;
        Marks marks;
        bool interactable;
    };
    const Case cases[] = {
        {false, false, {false, false, true}, false}, // locked: the number only
        {true, false, {false, true, true}, true},    // open: arrow and number
        {true, true, {true, false, false}, true},    // finished and still playable
        {false, true, {true, false, false}, false},  // finished but locked: not tappable
    };
    GameObject* go = Find("Canvas/Map/LevelNodes/Node3");
    auto* node = go->GetComponent<LevelNode>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unlocked) + std::to_string(c.completed));
        node->Setup(3, c.unlocked, c.completed, map);
        EXPECT_EQ(maptest::MarksOf(*go), c.marks);
        EXPECT_EQ(node->IsInteractable(), c.interactable);
        EXPECT_EQ(node->IsUnlocked(), c.unlocked);
        EXPECT_EQ(node->IsCompleted(), c.completed);
    }
}

// This node has no mark children, so Setup must pass over them and still store the id and state.
TEST_F(LevelNodeTest, MissingMarksAreSkipped) {
    GameObject* bare = GameObject::Create("Node2", Find("Canvas/Map"));
    bare->AddComponent<RectTransform>();
    auto* node = bare->AddComponent<LevelNode>();
    node->Setup(2, true, true, map);
    EXPECT_TRUE(node->IsInteractable());
    EXPECT_EQ(node->LevelId(), 2);
}

TEST_F(LevelNodeTest, ATapOpensThePreviewOrShowsTheLockedToast) {
    // Fresh progress: level 1 open, level 2 locked.
    TapOn("Canvas/Map/LevelNodes/Node2");
    EXPECT_EQ(maptest::ToastTexts(),
              (std::vector<std::string>{"Locked. Complete the prerequisite level(s) first."}));
    EXPECT_EQ(map->SelectedLevel(), nullptr);
    // Black, size 28, rising from 30 above the node's own point.
    FloatingTextItem* toast =
        FloatingText::Instance()->GetComponentsInChildren<FloatingTextItem>(true).front();
    // An item in flight replaces the first in the list, which is only the fallback.
    for (auto* item : FloatingText::Instance()->GetComponentsInChildren<FloatingTextItem>(true))
        if (item->IsPlaying()) toast = item;
    EXPECT_EQ(toast->TextElement()->color, Color::Black());
    EXPECT_EQ(toast->TextElement()->fontSize, 28);
    // MapScene puts Node2 at (-200, 100), and 100 + 30 = 130.
    EXPECT_EQ(toast->StartPosition(), (Vector2{-200, 130}));

    TapOn("Canvas/Map/LevelNodes/Node1");
    ASSERT_NE(map->SelectedLevel(), nullptr);
    EXPECT_EQ(map->SelectedLevel()->name, "第一关");

    // A node that no map set up ignores taps.
    GameObject* stray = GameObject::Create("Node4", Find("Canvas"));
    auto* rt = stray->AddComponent<RectTransform>();
    // Offsets count from the screen centre (640, 360), so the tap below goes to y 360 - 300 = 60.
    rt->anchoredPosition = {0, -300};
    stray->AddComponent<Image>();
    stray->AddComponent<LevelNode>();
    Frames(1);
    Tap({640, 60});
    // The toast from Node2 is still in flight, so a reaction here would make two.
    EXPECT_EQ(maptest::ToastTexts().size(), 1u);
}

} // namespace
