// Street people: the hint rule, taps that report the id held at set-up, the 5-second bubble that
// a new ShowBubble restarts, one bubble at a time under a parent (also deeper down), the bubble
// kept inside the screen, and level 4's set-up with its own pictures.
#include "Common/Level3NPC.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "tests/support/GameSceneTest.h"

#include <map>

using namespace engine;

namespace {

std::string Person(const std::string& name, const std::string& fields, float x,
                   const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "rect": {"pos": [)" + std::to_string(x) +
           R"(, 0], "size": [120, 240]}, "components": [{"type": "Level3NPC", )" + fields + R"(}],
        "children": [
          {"name": "Bubble", "rect": {"pos": [0, 180], "size": [300, 120]}, "components": [{"type": "Image"}],
           "children": [{"name": "BubbleTextChar", "rect": {"size": [280, 50]}, "components": [{"type": "Label"}]},
                        {"name": "BubbleTextEng", "rect": {"size": [280, 40]}, "components": [{"type": "Label"}]}]},
          {"name": "BubbleClick", "rect": {"pos": [50, 130], "size": [10, 10]},
           "components": [{"type": "Image"}, {"type": "Button"}]})" +
           extra + "]}";
}

class Level3NPCTest : public testsupport::GameSceneTest {
protected:
    void LoadStreet(float wangX = -300, float xuX = 0, float liX = 300) {
        std::string people =
            Person("Wang", R"("_npcId": "wang", "_bubbleTextZh": "你好！", "_bubbleTextEn": "Hello!")",
                   wangX) +
            ", " + Person("Xu", R"("_npcId": "xu", "_isKeyNpc": true)", xuX) + ", " +
            R"({"name": "Group", "rect": {"stretch": true}, "children": [)" +
            Person("Li", R"("_npcId": "li")", liX) + "]}";
        std::string scene =
            R"({"name": "Street", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "People", "rect": {"stretch": true}, "children": [)" +
            people + "]}]}]}";
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(scene));
        Frames(1);
        config_ = std::make_shared<Level3ConfigSO>();
        ReadContext cx("test");
        config_->ellipsisBubble = Sprite::LoadContent("sprites/level3/bubble_ellipsis.png", cx);
        config_->bubbleClickSprite = Sprite::LoadContent("sprites/level3/bubble_tap.png", cx);
        for (const char* path : {"Canvas/People/Wang", "Canvas/People/Xu", "Canvas/People/Group/Li"}) {
            Level3NPC* npc = Get<Level3NPC>(path);
            ASSERT_NE(npc, nullptr) << path;
            npc->Setup(config_.get(), [this](const std::string& id) { taps_.push_back(id); });
            people_[npc->NpcId()] = npc;
        }
    }
    bool BubbleShown(const std::string& id) { return Find(PathOf(id) + "/Bubble")->activeSelf(); }
    bool HintShown(const std::string& id) { return Find(PathOf(id) + "/BubbleClick")->activeSelf(); }
    static std::string PathOf(const std::string& id) {
        return id == "wang" ? "Canvas/People/Wang"
               : id == "xu" ? "Canvas/People/Xu"
                            : "Canvas/People/Group/Li";
    }

    std::shared_ptr<Level3ConfigSO> config_;
    std::map<std::string, Level3NPC*> people_;
    std::vector<std::string> taps_;
};

TEST_F(Level3NPCTest, TheHintShowsForAPersonWithATextOrTheKeyPersonAndEveryTapReportsTheId) {
    LoadStreet();
    struct Case {
        const char* id;
        bool hint;
    };
    for (Case c : {Case{"wang", true}, Case{"xu", true}, Case{"li", false}}) {
        EXPECT_EQ(HintShown(c.id), c.hint) << c.id;
        EXPECT_FALSE(BubbleShown(c.id)) << c.id;
        TapOn(PathOf(c.id));
    }
    EXPECT_EQ(taps_, (std::vector<std::string>{"wang", "xu", "li"}));
    // The hint is a button too, and reports the same id.
    TapOn("Canvas/People/Wang/BubbleClick");
    EXPECT_EQ(taps_.back(), "wang");
    // Only a person with a text gets the ellipsis bubble; the hint takes its picture's size.
    EXPECT_EQ(Get<Image>("Canvas/People/Wang/Bubble")->sprite, config_->ellipsisBubble);
    EXPECT_EQ(Get<Image>("Canvas/People/Xu/Bubble")->sprite, nullptr);
    EXPECT_EQ(Get<RectTransform>("Canvas/People/Wang/BubbleClick")->Size(),
              Vector2(static_cast<float>(config_->bubbleClickSprite->width()),
                      static_cast<float>(config_->bubbleClickSprite->height())));
}

TEST_F(Level3NPCTest, ASecondSetUpReplacesTheHandlerAndLevelFourPassesItsOwnPictures) {
    LoadStreet();
    std::vector<std::string> second;
    ReadContext cx("test");
    auto figure = Sprite::LoadContent("sprites/people/wang_nainai.png", cx);
    people_["li"]->Setup(nullptr, nullptr, figure, [&](const std::string& id) { second.push_back(id); });
    TapOn(PathOf("li"));
    EXPECT_TRUE(taps_.empty());
    EXPECT_EQ(second, std::vector<std::string>{"li"});
    EXPECT_EQ(Get<Image>(PathOf("li"))->sprite, figure);
    EXPECT_FALSE(HintShown("li"));
    people_["li"]->ShowBubbleClick(); // level 4 shows every hint
    EXPECT_TRUE(HintShown("li"));
    people_["li"]->HideBubble(); // and a later hide applies the rule again
    EXPECT_FALSE(HintShown("li"));
}

TEST_F(Level3NPCTest, OneBubbleAtATimeForFiveSecondsFromTheLastShow) {
    LoadStreet();
    people_["li"]->ShowBubble();
    EXPECT_TRUE(BubbleShown("li"));
    people_["wang"]->ShowBubble(); // hides Li's, though Li stands deeper under the same parent
    EXPECT_FALSE(BubbleShown("li"));
    EXPECT_TRUE(BubbleShown("wang"));
    EXPECT_FALSE(HintShown("wang"));
    EXPECT_EQ(Get<Label>("Canvas/People/Wang/Bubble/BubbleTextChar")->text, "你好！");
    EXPECT_EQ(Get<Label>("Canvas/People/Wang/Bubble/BubbleTextEng")->text, "Hello!");
    // Drawn above the others: moved last among its siblings.
    GameObject* people = Find("Canvas/People");
    EXPECT_EQ(people->GetChild(people->ChildCount() - 1)->name(), "Wang");

    Frames(180); // 3 s, then a new show restarts the time
    people_["wang"]->ShowBubble();
    Frames(297); // 4.95 s after the second show
    EXPECT_TRUE(BubbleShown("wang"));
    Frames(6);
    EXPECT_FALSE(BubbleShown("wang"));
    EXPECT_TRUE(HintShown("wang"));
}

TEST_F(Level3NPCTest, ABubblePastAScreenEdgeComesBackInside) {
    // Wang's 300-wide bubble centred at screen x 20 and Li's at 1270 stick out of a 1280 screen.
    LoadStreet(-620, 0, 630);
    struct Case {
        const char* id;
        bool leftEdge;
    };
    for (Case c : {Case{"wang", true}, Case{"li", false}}) {
        people_[c.id]->ShowBubble();
        auto corners = Get<RectTransform>(PathOf(c.id) + "/Bubble")->WorldCorners();
        if (c.leftEdge)
            EXPECT_NEAR(corners[0].x, 0, 1e-3f) << c.id;
        else
            EXPECT_NEAR(corners[2].x, 1280, 1e-3f) << c.id;
    }
}

TEST_F(Level3NPCTest, WithoutABubbleShowingDoesNothing) {
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Bare", "objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}], "children": [{"name": "P", "rect": {"size": [100, 100]},
        "components": [{"type": "Level3NPC", "_npcId": "p", "_bubbleTextZh": "你好"}]}]}]})"));
    Frames(1);
    auto* npc = Get<Level3NPC>("Canvas/P");
    std::string tapped;
    npc->Setup(nullptr, [&](const std::string& id) { tapped = id; });
    npc->ShowBubble();
    npc->HideBubble();
    EXPECT_NE(npc->GetComponent<Image>(), nullptr); // set-up adds the figure and its button
    TapOn("Canvas/P");
    EXPECT_EQ(tapped, "p");
}

} // namespace
