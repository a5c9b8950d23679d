// The owl check: it hops in place over slot 0, then jumps slot by slot, marking each by its own
// comparison; the verdict arrives after 0.95 s per right slot and 1.1 s per wrong one, once per
// check. A change of the sentence or a redo during the check ends it without its verdict or its
// marks; without slots or an owl template the verdict comes at once.
#include "tests/support/Level1BuilderScene.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <cmath>

using namespace engine;
using namespace level1test;

namespace {

const char* FOUR_FRAMES = R"("_jumpFrames": ["sprites/level1/owl_jump_1.png", "sprites/level1/owl_jump_2.png",
    "sprites/level1/owl_jump_3.png", "sprites/level1/owl_jump_4.png"])";

class OwlJumpAnimationTest : public BuilderTest {
protected:
    OwlJumpAnimation* LoadWithOwl(const std::string& owlFields = "", bool builderLayout = false) {
        BuilderOptions o;
        o.owl = true;
        o.owlFields = owlFields;
        o.builderLayout = builderLayout;
        if (!Load(o)) return nullptr;
        owl = Get<OwlJumpAnimation>("Canvas/Builder");
        builder->OnCorrect.Set([this] { verdicts.push_back({true, Time::time()}); });
        builder->OnVerifyResult.Add(
            [this](bool, std::vector<std::string>, std::vector<std::string>) { checkedAt = Time::time(); });
        return owl;
    }
    // Where the owl stands on a slot: the middle of its top edge, raised by half the owl.
    Vector2 Landing(int slot) const {
        auto c = builder->Slots()
                     .at(static_cast<size_t>(slot))
                     ->gameObject()
                     .GetComponent<RectTransform>()
                     ->WorldCorners();
        Vector2 screen{(c[1].x + c[2].x) / 2, (c[1].y + c[2].y) / 2};
        return screen + Vector2(0, owl->Owl()->Size().y / 2);
    }
    Vector2 OwlOnScreen() const { return owl->Owl()->WorldFrame().world.Apply({0, 0}); }
    std::string ContainerPicture(int slot) const {
        auto* img = builder->Slots().at(static_cast<size_t>(slot))->CharacterContainerImage();
        return img->sprite ? img->sprite->ContentPath() : "";
    }
    std::string TopExpandPicture(int slot) const {
        auto* img = builder->Slots().at(static_cast<size_t>(slot))->TopExpandImage();
        return img->sprite ? img->sprite->ContentPath() : "";
    }
    // Steps 10 ms frames until t seconds after the check press.
    void StepTo(float t) {
        while (Time::time() - checkedAt < t - 1e-4f)
            Frames(1, 0.01f);
    }

    struct Verdict {
        bool right;
        float at;
    };
    OwlJumpAnimation* owl = nullptr;
    std::vector<Verdict> verdicts;
    float checkedAt = 0;
};

TEST_F(OwlJumpAnimationTest, TheOwlHopsInPlaceThenMarksEachSlotAndHandsTheVerdictBackOnce) {
    ASSERT_NE(LoadWithOwl(), nullptr);
    Fill({"她", "黑色", "红色"});
    TapVerify();
    ASSERT_NE(owl->Owl(), nullptr);
    EXPECT_TRUE(builder->IsVerifying());
    EXPECT_FALSE(VerifyEnabled());
    const Vector2 start = OwlOnScreen();
    EXPECT_NEAR(start.x, Landing(0).x, 0.01f);
    EXPECT_NEAR(start.y, Landing(0).y, 0.01f);

    // The first jump goes up and comes down over slot 0.
    StepTo(0.2f);
    EXPECT_NEAR(OwlOnScreen().x, Landing(0).x, 0.01f);
    EXPECT_GT(OwlOnScreen().y, Landing(0).y + 30);
    StepTo(0.5f);
    EXPECT_NEAR(OwlOnScreen().y, Landing(0).y, 0.01f);
    EXPECT_EQ(ContainerPicture(0), "sprites/level1/container.png") << "marked only after the landing pause";

    struct Mark {
        float at;
        int slot;
        const char* container;
        const char* topExpand;
    };
    // Slot i is marked 0.6 s after its jump starts: slot 0 at 0.6, slot 1 at 0.95 + 0.6, slot 2
    // at 0.95 + 1.1 + 0.6.
    const Mark marks[] = {
        {0.62f, 0, "sprites/level1/container_right.png", "sprites/level1/top_expand_right.png"},
        {1.57f, 1, "sprites/level1/container_wrong.png", "sprites/level1/top_expand_wrong.png"},
        {2.67f, 2, "sprites/level1/container_right.png", "sprites/level1/top_expand_right.png"}};
    for (const Mark& m : marks) {
        StepTo(m.at - 0.05f);
        EXPECT_EQ(ContainerPicture(m.slot), "sprites/level1/container.png") << m.slot;
        StepTo(m.at);
        EXPECT_EQ(ContainerPicture(m.slot), m.container) << m.slot;
        EXPECT_EQ(TopExpandPicture(m.slot), m.topExpand) << m.slot;
        if (m.slot == 0) {
            StepTo(m.at + 0.05f); // the bounce on a right slot
            EXPECT_GT(std::fabs(owl->Owl()->localScale.x - 1.0f), 0.05f);
        }
    }
    StepTo(2.98f);
    ASSERT_NE(owl->Owl(), nullptr);
    EXPECT_FALSE(Get<FeedbackPanel>("Canvas/Builder/Feedback")->IsActive());
    StepTo(3.03f);
    EXPECT_EQ(owl->Owl(), nullptr) << "the owl is gone after the last slot";
    EXPECT_EQ(owl->gameObject().Find("Owl"), nullptr);
    EXPECT_TRUE(Get<FeedbackPanel>("Canvas/Builder/Feedback")->IsActive())
        << "the builder got a wrong verdict";
    EXPECT_FALSE(builder->IsVerifying());
    StepTo(5);
    EXPECT_TRUE(verdicts.empty());
    EXPECT_EQ(ContainerPicture(1), "sprites/level1/container_wrong.png")
        << "marks stay until the slot empties";
    TapFeedbackOk();
    Frames(40);
    TapSlot(1);
    EXPECT_EQ(ContainerPicture(1), "sprites/level1/container.png");
}

TEST_F(OwlJumpAnimationTest, TheBuildersLayoutLeavesTheOwlWhereItJumps) {
    ASSERT_NE(LoadWithOwl("", true), nullptr);
    Fill({"她", "穿", "红色"});
    TapVerify();
    for (float t : {0.0f, 0.2f, 0.5f, 1.45f}) {
        StepTo(t);
        Frames(1, 0.0f); // a layout pass with the tweens standing still
        if (t == 0.2f) {
            EXPECT_GT(OwlOnScreen().y, Landing(0).y + 30) << "mid-hop";
        } else if (t < 1) {
            EXPECT_NEAR(OwlOnScreen().y, Landing(0).y, 0.01f) << t;
            EXPECT_NEAR(OwlOnScreen().x, Landing(0).x, 0.01f) << t;
        } else {
            EXPECT_NEAR(OwlOnScreen().x, Landing(1).x, 0.01f) << "on slot 1";
        }
    }
}

TEST_F(OwlJumpAnimationTest, ARightSentenceTakesNinetyFiveHundredthsPerSlot) {
    ASSERT_NE(LoadWithOwl(), nullptr);
    Fill({"她", "穿", "红色"});
    TapVerify();
    StepTo(2.83f);
    EXPECT_TRUE(verdicts.empty());
    StepTo(2.88f);
    ASSERT_EQ(verdicts.size(), 1u);
    // The timeline starts in the frame after the press (frames of 10 ms here).
    EXPECT_NEAR(verdicts[0].at - checkedAt, 2.85f + 0.01f, 0.002f);
    EXPECT_EQ(VerifyText(), "Next");
    StepTo(6);
    EXPECT_EQ(verdicts.size(), 1u);
}

TEST_F(OwlJumpAnimationTest, FourFramesShowATenthOfASecondEachAndNoFramesKeepTheTemplatePicture) {
    struct Case {
        const char* fields;
        std::vector<std::pair<float, std::string>> pictures; // seconds after the press
    };
    const Case cases[] = {
        {FOUR_FRAMES,
         {{0.05f, "sprites/level1/owl_jump_1.png"},
          {0.15f, "sprites/level1/owl_jump_2.png"},
          {0.25f, "sprites/level1/owl_jump_3.png"},
          {0.35f, "sprites/level1/owl_jump_4.png"},
          {0.9f, "sprites/level1/owl_jump_4.png"}, // the last frame stays until the next jump
          {1.0f, "sprites/level1/owl_jump_1.png"}}},
        {"",
         {{0.05f, "sprites/level1/owl.png"},
          {0.35f, "sprites/level1/owl.png"},
          {1.0f, "sprites/level1/owl.png"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_NE(LoadWithOwl(c.fields), nullptr);
        Fill({"她", "穿", "红色"});
        TapVerify();
        for (const auto& [at, picture] : c.pictures) {
            StepTo(at);
            ASSERT_NE(owl->OwlImage(), nullptr);
            EXPECT_EQ(owl->OwlImage()->sprite->ContentPath(), picture) << at;
        }
    }
}

TEST_F(OwlJumpAnimationTest, AChangeOfTheSentenceDuringTheCheckEndsItWithoutAVerdict) {
    ASSERT_NE(LoadWithOwl(), nullptr);
    Fill({"她", "穿", "黑色"});
    TapVerify();
    // Slot 0 is marked right; then the learner swaps the last word for the right one.
    StepTo(1.0f);
    ASSERT_EQ(ContainerPicture(0), "sprites/level1/container_right.png");
    TapSlot(2);
    EXPECT_FALSE(builder->IsVerifying());
    EXPECT_EQ(owl->Owl(), nullptr) << "the owl is gone at once";
    EXPECT_EQ(ContainerPicture(0), "sprites/level1/container.png") << "the ended check's mark goes";
    TapCard("红色");
    EXPECT_EQ(builder->SelectedWords(), (std::vector<std::string>{"她", "穿", "红色"}));
    EXPECT_TRUE(VerifyEnabled()) << "the changed sentence can be checked";
    StepTo(5.0f);
    // The ended check judged nothing: no mark, no feedback, no verdict.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(ContainerPicture(slot), "sprites/level1/container.png") << slot;
    EXPECT_FALSE(Get<FeedbackPanel>("Canvas/Builder/Feedback")->IsActive());
    EXPECT_TRUE(verdicts.empty());
    EXPECT_EQ(VerifyText(), "Check");
    // Checked anew, the changed sentence gets its own verdict.
    TapVerify();
    StepTo(2.9f);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(VerifyText(), "Next");
}

TEST_F(OwlJumpAnimationTest, ANewCheckEndsTheOldOneWithoutItsVerdict) {
    ASSERT_NE(LoadWithOwl(), nullptr);
    Fill({"她", "穿", "红色"});
    TapVerify();
    StepTo(1.0f);
    // A slot changes and the sentence is checked again while the owl still hops.
    TapSlot(2);
    TapCard("红色");
    ASSERT_TRUE(VerifyEnabled());
    TapVerify();
    const float second = checkedAt;
    int owls = 0;
    for (GameObject* child : builder->gameObject().Children())
        if (child->name() == "Owl" && child->activeSelf()) ++owls;
    EXPECT_EQ(owls, 1);
    StepTo(4);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_NEAR(verdicts[0].at - second, 2.85f + 0.01f, 0.002f);
}

TEST_F(OwlJumpAnimationTest, ARedoDuringARightCheckEndsItAndAWrongOrderAfterwardsIsNotPassed) {
    ASSERT_NE(LoadWithOwl(), nullptr);
    Fill({"她", "穿", "红色"});
    TapVerify();
    StepTo(1.0f);
    TapOn("Canvas/Builder/Redo");
    EXPECT_FALSE(builder->IsVerifying());
    EXPECT_EQ(owl->Owl(), nullptr);
    EXPECT_EQ(VerifyText(), "Check");
    EXPECT_FALSE(VerifyEnabled());
    Fill({"红色", "穿", "她"});
    EXPECT_TRUE(VerifyEnabled());
    StepTo(4.0f);
    EXPECT_TRUE(verdicts.empty()) << "the right check's verdict never lands";
    EXPECT_EQ(VerifyText(), "Check");
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(ContainerPicture(slot), "sprites/level1/container.png") << slot;
    EXPECT_FALSE(Get<FeedbackPanel>("Canvas/Builder/Feedback")->IsActive());
}

TEST_F(OwlJumpAnimationTest, WithoutAnOwlTemplateTheVerdictComesAtOnceAndIsLogged) {
    ASSERT_NE(LoadWithOwl(R"("_owlPrefab": null)"), nullptr);
    LogCapture log;
    Fill({"她", "穿", "红色"});
    TapVerify();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[OwlJumpAnimation] no owl template"));

    // A step without words: no slots to hop on.
    verdicts.clear();
    ASSERT_NE(LoadWithOwl(), nullptr);
    builder->Setup("空", nullptr, {}, {Word("她", "tā")}, "");
    builder->OnVerifyClick();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[OwlJumpAnimation] no slots"));
    EXPECT_EQ(owl->Owl(), nullptr);
}

TEST_F(OwlJumpAnimationTest, PictureOfTheOwlMidJump) {
    ASSERT_NE(LoadWithOwl(FOUR_FRAMES), nullptr);
    Fill({"她", "黑色", "红色"});
    TapVerify();
    StepTo(0.95f + 1.1f + 0.15f); // on its way to slot 2, slots 0 and 1 marked
    // What the picture shows: the owl in the air between slots 1 and 2, in its second frame, over
    // a right mark on slot 0, a wrong one on slot 1 and none yet on slot 2.
    const Vector2 at = OwlOnScreen();
    EXPECT_GT(at.x, Landing(1).x + 10);
    EXPECT_LT(at.x, Landing(2).x - 10);
    EXPECT_GT(at.y, Landing(2).y + 30);
    EXPECT_EQ(owl->OwlImage()->sprite->ContentPath(), "sprites/level1/owl_jump_2.png");
    EXPECT_EQ(ContainerPicture(0), "sprites/level1/container_right.png");
    EXPECT_EQ(ContainerPicture(1), "sprites/level1/container_wrong.png");
    EXPECT_EQ(ContainerPicture(2), "sprites/level1/container.png");
    testsupport::Screenshot("level1_owl_mid_jump");
}

} // namespace
