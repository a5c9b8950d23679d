// The press probe: only the beginning of a left or right mouse press or of the primary touch.
#include "Common/PointerPress.h"

#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

class PointerPressTest : public testsupport::GameSceneTest {
protected:
    // Folds the flag and the out parameter into one optional. The position starts at (-1, -1), so
    // finding (0, 0) after a failed probe proves that the probe itself wrote the zero.
    static std::optional<Vector2> Probe() {
        Vector2 p{-1, -1};
        bool pressed = PointerPress::TryGetPressPosition(p);
        if (!pressed) {
            EXPECT_EQ(p, (Vector2{0, 0}));
            return std::nullopt;
        }
        return p;
    }
};

TEST_F(PointerPressTest, OnlyTheBeginningOfALeftOrRightPressOrOfThePrimaryTouch) {
    Input::SetTouchPresent(true);
    struct Case {
        const char* what;
        std::function<void()> queue;
        std::optional<Vector2> expected;
    };
    // The cases run in this order on one input state, one frame apiece, and depend on it: "left
    // held" queues nothing because the button is still down from the case before, and "left
    // released" ends that same press.
    const Case cases[] = {
        {"left press",
         [] {
             Input::QueueMouseButton(MouseButton::Left, true, {10, 20});
         },
         Vector2{10, 20}},
        {"left held", [] {}, std::nullopt},
        {"left released",
         [] {
             Input::QueueMouseButton(MouseButton::Left, false, {10, 20});
         },
         std::nullopt},
        {"right press",
         [] {
             Input::QueueMouseButton(MouseButton::Right, true, {30, 40});
         },
         Vector2{30, 40}},
        {"right released",
         [] {
             Input::QueueMouseButton(MouseButton::Right, false, {30, 40});
         },
         std::nullopt},
        {"middle press",
         [] {
             Input::QueueMouseButton(MouseButton::Middle, true, {50, 60});
         },
         std::nullopt},
        {"middle released",
         [] {
             Input::QueueMouseButton(MouseButton::Middle, false, {50, 60});
         },
         std::nullopt},
        {"mouse moved",
         [] {
             Input::QueueMouseMove({70, 80});
         },
         std::nullopt},
        {"touch began",
         [] {
             Input::QueuePrimaryTouch(true, {90, 100});
         },
         Vector2{90, 100}},
        {"touch held", [] {}, std::nullopt},
        {"touch ended",
         [] {
             Input::QueuePrimaryTouch(false, {90, 100});
         },
         std::nullopt},
        {"mouse and touch together",
         [] {
             // Both pointers were released by earlier cases, so both begin here in the same frame.
             // The touch is queued first and at another position: getting (300, 300) shows that
             // the mouse takes precedence.
             Input::QueuePrimaryTouch(true, {200, 200});
             Input::QueueMouseButton(MouseButton::Left, true, {300, 300});
         },
         Vector2{300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.queue();
        // Queued events take effect when the next frame begins, so the probe has to come after
        // this call. It also ends the previous frame's press, which is what the held cases check.
        Input::BeginFrame();
        EXPECT_EQ(Probe(), c.expected);
    }
}

TEST_F(PointerPressTest, WithoutAMouseOnlyTheTouchCounts) {
    Input::SetMousePresent(false);
    Input::QueueMouseButton(MouseButton::Left, true, {7, 7});
    Input::QueuePrimaryTouch(true, {9, 9});
    Input::BeginFrame();
    EXPECT_EQ(Probe(), (Vector2{9, 9}));
    // The touch from the first frame has not ended, so in this frame it is held and no longer
    // beginning. The right press must not count either while the mouse is absent, which leaves
    // nothing to report.
    Input::QueueMouseButton(MouseButton::Left, false, {7, 7});
    Input::QueueMouseButton(MouseButton::Right, true, {7, 7});
    Input::BeginFrame();
    EXPECT_EQ(Probe(), std::nullopt);
}

} // namespace
