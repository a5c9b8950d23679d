// The "not right" shake: the drawn x follows sin(elapsed × 40) × amplitude for 0.4 s and comes
// back exactly; a second shake while one runs starts again from where the first began.
#include "Common/HorizontalShake.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "tests/support/EngineTest.h"

#include <cmath>

using namespace engine;

namespace {

constexpr float STEP = 1.0f / 64;

class Owner : public Component {};

class HorizontalShakeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        owner = canvas->AddComponent<Owner>();
        GameObject* figure = GameObject::Create("Figure", canvas);
        rt = figure->AddComponent<RectTransform>();
        rt->anchoredPosition = {120, -40};
        rt->sizeDelta = {100, 200};
        figure->AddComponent<Image>();
        Frames(1, STEP);
        homeX = DrawnX();
    }
    // Where the element is drawn: its world centre after the frame's layout pass.
    float DrawnX() const {
        auto c = rt->WorldCorners();
        return (c[0].x + c[2].x) / 2;
    }
    Owner* owner = nullptr;
    RectTransform* rt = nullptr;
    float homeX = 0;
    HorizontalShake shake;
};

TEST_F(HorizontalShakeTest, TheDrawnXFollowsTheSineAndComesBackAtFourTenths) {
    const float y = rt->WorldCorners()[0].y;
    shake.Start(*owner, rt, 6);
    // Written at once with elapsed 0, then once a frame with elapsed grown by each frame's delta.
    float elapsed = 0;
    int frames = 0;
    while (shake.IsRunning()) {
        SCOPED_TRACE(frames);
        EXPECT_NEAR(DrawnX() - homeX, std::sin(elapsed * 40) * 6, 1e-3f);
        EXPECT_FLOAT_EQ(rt->WorldCorners()[0].y, y);
        elapsed += STEP;
        Frames(1, STEP);
        ++frames;
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, static_cast<int>(HorizontalShake::DURATION / STEP) + 1) << "0.4 s of frames";
    EXPECT_FLOAT_EQ(DrawnX(), homeX);
    EXPECT_EQ(rt->anchoredPosition, (Vector2{120, -40}));
}

TEST_F(HorizontalShakeTest, ASecondShakeRestartsFromTheFirstOnesStartAndEndsThere) {
    struct Row {
        const char* name;
        float secondAfter; // seconds into the first shake
    };
    for (Row row : {Row{"0.2 s in", 0.2f}, {"in its last frame", 0.4f - STEP}, {"straight after", 0}}) {
        SCOPED_TRACE(row.name);
        shake.Start(*owner, rt, 6);
        Frames(static_cast<int>(row.secondAfter / STEP), STEP);
        shake.Start(*owner, rt, 6);
        // The restart begins at elapsed 0, at home.
        EXPECT_NEAR(DrawnX(), homeX, 1e-3f);
        Frames(static_cast<int>(0.4f / STEP) - 1, STEP);
        EXPECT_TRUE(shake.IsRunning()) << "the whole 0.4 s again";
        Frames(2, STEP);
        EXPECT_FALSE(shake.IsRunning());
        EXPECT_FLOAT_EQ(DrawnX(), homeX);
    }
    // Cut short by its owner's object going away for a while: the next shake still starts home.
    shake.Start(*owner, rt, 6);
    Frames(3, STEP);
    owner->gameObject().SetActive(false);
    Frames(1, STEP);
    owner->gameObject().SetActive(true);
    shake.Start(*owner, rt, 6);
    Frames(40, STEP);
    EXPECT_FLOAT_EQ(DrawnX(), homeX);
}

// Why the figure is a plain element: under a layout group the layout pass puts it back every
// frame, so nothing would ever show.
TEST_F(HorizontalShakeTest, UnderALayoutGroupTheShakeNeverShows) {
    GameObject* row = GameObject::Create("Row", &owner->gameObject());
    row->AddComponent<RectTransform>()->sizeDelta = {400, 200};
    row->AddComponent<HorizontalLayoutGroup>();
    rt->gameObject().SetParent(row);
    Frames(1, STEP);
    const float laidOut = DrawnX();
    shake.Start(*owner, rt, 6);
    Frames(6, STEP);
    EXPECT_FLOAT_EQ(DrawnX(), laidOut);
}

} // namespace
