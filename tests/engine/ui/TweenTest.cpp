/*
 * Drives tweens with frames of fixed length and compares the values they write with numbers worked
 * out by hand. Float tweens hand their value to a callback, while the others move a RectTransform,
 * a CanvasGroup or an Image, so both kinds of output are covered. The tests run from single eases
 * through killing and lost targets to sequences and the formula-driven effects. Nothing advances
 * between calls of Frames, so the sum of the frame times is the time at which a value is read.
 */
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTest.h"

namespace uitest {
namespace {

class TweenTest : public UiTest {
protected:
    void SetUp() override {
        // The base comes first because it creates the scene that the canvas and element are then
        // made in.
        UiTest::SetUp();
        canvas = MakeCanvas();
        rt = RT(MakeElement("E", canvas, {0, 0}, {100, 100}));
    }
    // Plain pointers to objects of the scene; once a test destroys the element, rt must not be
    // used again.
    GameObject* canvas = nullptr;
    RectTransform* rt = nullptr;
};

TEST_F(TweenTest, EasesAtChosenTimes) {
    struct Case {
        Ease ease;
        float at25, at50, at100;
    };
    const float s = 1.70158f;
    // At t = 0.5 this gives 1 - 2.70158 · 0.125 + 1.70158 · 0.25, about 1.088, so the curve is
    // already past its end value halfway through.
    auto back = [s](float t) { return 1 + (s + 1) * std::pow(t - 1, 3.0f) + s * std::pow(t - 1, 2.0f); };
    const Case cases[] = {{Ease::Linear, 0.25f, 0.5f, 1},
                          {Ease::OutQuad, 0.4375f, 0.75f, 1},
                          {Ease::OutCubic, 0.578125f, 0.875f, 1},
                          {Ease::OutBack, back(0.25f), back(0.5f), 1}};
    for (const Case& c : cases) {
        // Starts outside the curve's range, so a callback that is not called cannot pass for a
        // value of 0.
        float value = -1;
        Tweens::Float(nullptr, 0, 10, 1, [&](float v) { value = v; }).SetEase(c.ease);
        Frames(1, 0.25f);
        EXPECT_NEAR(value, 10 * c.at25, 1e-4f);
        Frames(1, 0.25f);
        EXPECT_NEAR(value, 10 * c.at50, 1e-4f);
        // Quarters are exact in binary, so four frames add up to exactly 1.
        Frames(2, 0.25f);
        EXPECT_NEAR(value, 10 * c.at100, 1e-4f);
        Frames(1, 0.25f);
        EXPECT_NEAR(value, 10, 1e-4f) << "stays at the end";
    }
    EXPECT_GT(back(0.5f), 1.08f) << "OutBack overshoots";
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutCallback) {
    bool completed = false;
    Tween t = Tweens::AnchorPos(rt, {100, 0}, 1).OnComplete([&] { completed = true; });
    Frames(4, 0.1f);
    // 0.4 s of a 1 s move to 100 gives 40, which also shows that the ease is linear when none is
    // chosen.
    EXPECT_NEAR(rt->anchoredPosition.x, 40, 1e-3f);
    t.Kill();
    // Two seconds, far more than the 0.6 s that were left, so a tween still alive would move on
    // and complete.
    Frames(20, 0.1f);
    EXPECT_NEAR(rt->anchoredPosition.x, 40, 1e-3f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());

    Tweens::Fade(canvas->AddComponent<CanvasGroup>(), 0, 0.5f).OnComplete([&] { completed = true; });
    // Six frames make 0.6 s, past the 0.5 s duration whatever the rounding of 0.1 adds up to.
    Frames(6, 0.1f);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(canvas->GetComponent<CanvasGroup>()->alpha, 0);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    auto* img = rt->gameObject().AddComponent<Image>();
    bool completed = false;
    Tween t = Tweens::ColorTo(img, {1, 0, 0, 0}, 1).OnComplete([&] { completed = true; });
    Frames(1, 0.5f);
    // Halfway from 1 to 0, for green here and alpha below; red would show nothing, as its target
    // is 1.
    EXPECT_NEAR(img->color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(img->color.a, 0.5f, 1e-4f);
    // Neither rt nor img is touched after this, since both belong to the destroyed object.
    GameObject::Destroy(&rt->gameObject());
    Frames(3, 0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, SequencesAppendJoinIntervalAndCallback) {
    std::vector<std::string> log;
    float a = 0, b = 0;
    Sequence seq;
    // The timeline: a runs from 0 to 0.4 with b beside it until 0.2, the interval lasts until 0.6,
    // the callback fires there and the scale runs to 1.0. The joined tween is the shorter one and
    // adds nothing to the length.
    seq.Append(Tweens::Float(nullptr, 0, 1, 0.4f, [&](float v) { a = v; }))
        .Join(Tweens::Float(nullptr, 0, 1, 0.2f, [&](float v) { b = v; }))
        .AppendInterval(0.2f)
        .AppendCallback([&] { log.push_back("called"); })
        .Append(Tweens::Scale(rt, {2, 2, 1}, 0.4f))
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_NEAR(seq.Duration(), 1.0f, 1e-5f);
    Frames(1, 0.1f);
    EXPECT_NEAR(a, 0.25f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f) << "joined: runs alongside";
    Frames(2, 0.1f);
    EXPECT_NEAR(b, 1, 1e-4f);
    Frames(2, 0.1f); // t = 0.5: in the interval
    EXPECT_NEAR(a, 1, 1e-4f);
    EXPECT_TRUE(log.empty());
    Frames(2, 0.1f); // t = 0.7
    EXPECT_EQ(log, (std::vector<std::string>{"called"}));
    // At 0.7 the scale step is 0.1 into its 0.4, a quarter of the way from 1 to 2.
    EXPECT_NEAR(rt->localScale.x, 1.25f, 1e-4f);
    seq.Kill();
    Frames(5, 0.1f);
    EXPECT_NEAR(rt->localScale.x, 1.25f, 1e-4f) << "a killed sequence stops where it stands";
    EXPECT_EQ(log.size(), 1u);

    // One long frame runs every step of a sequence in order.
    log.clear();
    Sequence quick;
    quick.AppendCallback([&] { log.push_back("1"); }).AppendInterval(0.1f).AppendCallback([&] {
        log.push_back("2");
    });
    quick.OnComplete([&] { log.push_back("end"); });
    // Five seconds cover the 0.1 s interval many times over, so both callbacks and the completion
    // fall into this one frame.
    Frames(1, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "end"}));
}

TEST_F(TweenTest, ScaleInPunchJumpAndShakeFollowTheirFormulas) {
    Tweens::ScaleIn(rt, 1);
    EXPECT_EQ(rt->localScale, Vector3(0, 0, 0)) << "hidden before its first frame";
    Frames(1, 0.5f);
    // About 1.088, since OutBack is past full size at the halfway point.
    EXPECT_NEAR(rt->localScale.x, Evaluate(Ease::OutBack, 0.5f), 1e-4f);
    Frames(1, 0.5f);
    EXPECT_NEAR(rt->localScale.x, 1, 1e-5f);

    // Punch: rest + punch (1 − t) sin(π · 10 · t); at t = 0.05 the first swing peaks.
    Tweens::PunchScale(rt, {0.2f, 0.2f, 0.2f}, 1, 10, 1);
    Frames(1, 0.05f);
    EXPECT_NEAR(rt->localScale.x, 1 + 0.2f * 0.95f, 1e-4f);
    Frames(1, 0.1f); // t = 0.15: a swing back past rest, as far as elasticity 1 allows
    EXPECT_NEAR(rt->localScale.x, 1 - 0.2f * 0.85f, 1e-4f);
    Frames(20, 0.1f);
    EXPECT_NEAR(rt->localScale.x, 1, 1e-6f);

    // Jump: at the middle of one arc the element is `height` above the straight line.
    rt->anchoredPosition = {0, 0};
    Tweens::Jump(rt, {100, 20}, 60, 1, 1);
    Frames(1, 0.5f);
    EXPECT_NEAR(rt->anchoredPosition.x, 50, 1e-3f);
    // The straight line from (0, 0) to (100, 20) passes through (50, 10) at the middle, and the
    // jump adds its 60 on top.
    EXPECT_NEAR(rt->anchoredPosition.y, 10 + 60, 1e-3f);
    Frames(1, 0.5f);
    EXPECT_EQ(rt->anchoredPosition, Vector2(100, 20));

    // Shake: bounded by its strength, the same for the same seed, back at the start at the end.
    auto trace = [&](uint32_t seed) {
        // Every run starts from the same place, so traces differ by their seed alone.
        rt->anchoredPosition = {100, 20};
        std::vector<Vector2> points;
        Tweens::Shake(rt, 0.35f, {8, 8}, 20, 90, true, seed);
        // Seven frames of 0.05 s fill the 0.35 s, so a shake has ended before the next trace
        // starts.
        for (int i = 0; i < 7; ++i) {
            Frames(1, 0.05f);
            points.push_back(rt->anchoredPosition);
        }
        return points;
    };
    // The three initialisers run from left to right, each to its end, so the shakes do not overlap
    // on rt.
    auto first = trace(7), again = trace(7), other = trace(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    bool moved = false;
    // Leaves out the last point, which is the resting place and is checked on its own below.
    for (size_t i = 0; i + 1 < first.size(); ++i) {
        Vector2 d = first[i] - Vector2(100, 20);
        // The strength of 8 plus a little room for float rounding.
        EXPECT_LE(std::fabs(d.x), 8.001f);
        EXPECT_LE(std::fabs(d.y), 8.001f);
        moved = moved || d.Length() > 0.5f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(first.back(), Vector2(100, 20));
}

} // namespace
} // namespace uitest
