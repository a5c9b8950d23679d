// The info popup: its fades on the stepped clock, the confirm action, Show and Hide crossing a
// running fade, the plain show and hide without a group opacity, and the popup as a modal panel.
#include "Common/InfoPanel.h"

#include "engine/core/internal/SceneReader.h"
#include "tests/engine/ui/UiTest.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// The popup's confirm button sits at (640, 260) on screen, its close button at (640, 160).
std::string PopupScene(bool withGroup, bool active = true, const std::string& durations = "") {
    std::string group = withGroup ? R"({"type": "CanvasGroup"},)" : "";
    std::string groupRef = withGroup ? R"("_canvasGroup": "Canvas/Info",)" : "";
    return R"({"name": "Popup", "objects": [ {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Info", "active": )" +
           std::string(active ? "true" : "false") + R"(, "rect": {"size": [600, 400]}, "components": [)" +
           group + R"({"type": "InfoPanel", )" + groupRef + durations + R"(
               "_titleText": "Canvas/Info/Title", "_bodyText": "Canvas/Info/Body",
               "_confirmButton": "Canvas/Info/Confirm"}],
         "children": [
            {"name": "Title", "rect": {"pos": [0, 150], "size": [500, 50]}, "components": [{"type": "Label"}]},
            {"name": "Body", "rect": {"pos": [0, 50], "size": [500, 100]}, "components": [{"type": "Label"}]},
            {"name": "Confirm", "rect": {"pos": [0, -100], "size": [200, 60]},
             "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Close", "rect": {"pos": [0, -200], "size": [200, 60]},
             "components": [{"type": "Image"},
                            {"type": "Button", "onClick": [{"target": "Canvas/Info", "method": "InfoPanel.Hide"}]}]}
         ]} ]} ]})";
}

constexpr Vector2 CONFIRM{640, 260};
constexpr Vector2 CLOSE{640, 160};
constexpr float DT = 1.0f / 60;

class InfoPanelTest : public uitest::UiTest {
protected:
    void Load(bool withGroup = true, bool active = true, const std::string& durations = "") {
        ReadContext cx("popup", ReadContext::Mode::Collect);
        ASSERT_TRUE(SceneReader::ReadScene(PopupScene(withGroup, active, durations), "Popup", cx));
        ASSERT_FALSE(cx.HasProblems()) << cx.Problems().front();
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(PopupScene(withGroup, active, durations)));
        info = SceneManager::ActiveScene()->FindRoot("Canvas")->Find("Info");
        panel = info->GetComponent<InfoPanel>();
        group = info->GetComponent<CanvasGroup>();
        Frames(1); // so that the frame delta is 1/60 when the tests call in
    }
    float Alpha() const { return group->alpha; }
    std::string Title() const { return info->Find("Title")->GetComponent<Label>()->text; }
    std::string Body() const { return info->Find("Body")->GetComponent<Label>()->text; }
    void ShowFully(const std::string& title = "提示") {
        panel->ShowConfirm(title, "正文", [this] { actions.push_back({info->activeSelf(), Alpha()}); });
        Frames(20);
        ASSERT_FLOAT_EQ(Alpha(), 1);
    }

    GameObject* info = nullptr;
    InfoPanel* panel = nullptr;
    CanvasGroup* group = nullptr;
    struct Run {
        bool activeAtRun;
        float alphaAtRun;
    };
    std::vector<Run> actions;
};

TEST_F(InfoPanelTest, StartsHiddenAndFadesInOverThreeTenthsOfASecond) {
    Load();
    EXPECT_FALSE(info->activeSelf());
    panel->Show("你好", "欢迎来到小镇");
    EXPECT_TRUE(info->activeSelf());
    EXPECT_EQ(Title(), "你好");
    EXPECT_EQ(Body(), "欢迎来到小镇");
    // The first step ran inside Show, with this frame's delta.
    EXPECT_NEAR(Alpha(), DT / 0.3f, 1e-5f);
    float last = Alpha();
    for (int frame = 1; frame <= 16; ++frame) {
        Frames(1);
        EXPECT_NEAR(Alpha(), std::min(1.0f, (frame + 1) * DT / 0.3f), 1e-4f) << frame;
        EXPECT_GT(Alpha(), last);
        last = Alpha();
    }
    EXPECT_LT(Alpha(), 1);
    Frames(2); // 18 steps of 1/60 s: 0.3 s
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_TRUE(info->activeSelf());
}

TEST_F(InfoPanelTest, ConfirmFadesOutOverTwoTenthsThenHidesAndRunsTheActionOnce) {
    Load();
    ShowFully();
    Tap(CONFIRM); // the fade-out's first step runs in the frame of the press
    EXPECT_NEAR(Alpha(), 1 - DT / 0.2f, 1e-4f);
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);
        EXPECT_NEAR(Alpha(), std::max(0.0f, 1 - (frame + 1) * DT / 0.2f), 1e-4f) << frame;
    }
    EXPECT_TRUE(info->activeSelf());
    EXPECT_TRUE(actions.empty()) << "the action waits for the end of the fade-out";
    Frames(2); // 12 steps: 0.2 s
    EXPECT_FALSE(info->activeSelf());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_FALSE(actions[0].activeAtRun) << "hidden before the action runs";
    EXPECT_FLOAT_EQ(actions[0].alphaAtRun, 0);
    Frames(30);
    EXPECT_EQ(actions.size(), 1u);
}

// Once the confirm's fade-out runs, a second press or a Hide leaves it on its schedule: the
// opacity follows the single press's, the popup is gone 0.2 s after the first press, and the
// confirmed action runs once, then.
TEST_F(InfoPanelTest, ASecondCloseDuringTheConfirmsFadeOutLeavesItsEndAndActionAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void()> close;
        int frames; // frames the close itself steps
    };
    const Case cases[] = {
        {"a second press on confirm", [] { Tap(CONFIRM); }, 1},
        {"OnConfirmClick between frames", [this] { panel->OnConfirmClick(); }, 0},
        {"Hide() between frames", [this] { panel->Hide(); }, 0},
        {"the scene's close button", [] { Tap(CLOSE); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        actions.clear();
        ShowFully();
        Tap(CONFIRM); // the fade-out's first step runs in the frame of the press
        Frames(3);
        ASSERT_NEAR(Alpha(), 1 - 4 * DT / 0.2f, 1e-4f);
        c.close();
        // Twelve steps of 1/60 s reach 0.2 s; the popup hides in the frame after the last.
        for (int frame = 4 + c.frames; frame < 12; ++frame) {
            EXPECT_NEAR(Alpha(), 1 - static_cast<float>(frame) * DT / 0.2f, 1e-4f) << frame;
            Frames(1);
        }
        EXPECT_NEAR(Alpha(), 0, 1e-4f);
        EXPECT_TRUE(info->activeSelf());
        EXPECT_TRUE(actions.empty());
        Frames(1); // 0.2 s after the first press
        EXPECT_FALSE(info->activeSelf());
        ASSERT_EQ(actions.size(), 1u) << "the first press's action, once, on time";
        EXPECT_FALSE(actions[0].activeAtRun);
        EXPECT_FLOAT_EQ(actions[0].alphaAtRun, 0);
        Frames(30);
        EXPECT_EQ(actions.size(), 1u);
    }
}

TEST_F(InfoPanelTest, AHideDuringTheConfirmsFadeOutStillRunsTheConfirmedActionOnce) {
    Load();
    ShowFully();
    Tap(CONFIRM);
    Frames(3);
    panel->Hide();
    EXPECT_TRUE(actions.empty());
    Frames(30);
    EXPECT_FALSE(info->activeSelf());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_FALSE(actions[0].activeAtRun);
}

TEST_F(InfoPanelTest, HideOrAnotherShowDropsTheConfirmAction) {
    struct Case {
        const char* name;
        std::function<void()> act;
        bool openAfter;
    };
    const Case cases[] = {
        {"Hide() after ShowConfirm", [this] { panel->Hide(); }, false},
        {"the scene's close button (InfoPanel.Hide)", [] { Tap(CLOSE); }, false},
        {"Show, then confirm only closes",
         [this] {
             panel->Show("新的", "没有动作");
             Frames(20);
             Tap(CONFIRM);
         },
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        actions.clear();
        ShowFully();
        c.act();
        Frames(30);
        EXPECT_EQ(info->activeSelf(), c.openAfter);
        EXPECT_TRUE(actions.empty());
        Tap(CONFIRM); // hidden: the button is gone, nothing left to run
        EXPECT_TRUE(actions.empty());
    }
}

TEST_F(InfoPanelTest, AShowDuringTheFadeOutKeepsThePopupOpen) {
    Load();
    ShowFully();
    panel->Hide();
    Frames(5);
    ASSERT_LT(Alpha(), 1);
    panel->Show("第二个", "还在");
    Frames(60);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(Title(), "第二个");

    // A confirmed action whose fade-out a Show cuts short was still confirmed: it runs at once.
    actions.clear();
    ShowFully("第三个");
    Tap(CONFIRM);
    Frames(3);
    panel->Show("第四个", "");
    ASSERT_EQ(actions.size(), 1u);
    Frames(60);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(InfoPanelTest, HideDuringTheFadeInFadesOutFromWhereItWas) {
    Load();
    panel->Show("提示", "");
    Frames(8);
    const float partial = Alpha();
    ASSERT_GT(partial, 0.2f);
    ASSERT_LT(partial, 0.8f);
    panel->Hide();
    EXPECT_NEAR(Alpha(), partial * (1 - DT / 0.2f), 1e-4f);
    Frames(1);
    EXPECT_LT(Alpha(), partial * (1 - DT / 0.2f)) << "the fade-in no longer writes";
    Frames(15);
    EXPECT_FALSE(info->activeSelf());
}

TEST_F(InfoPanelTest, ZeroDurationsJumpAndNoGroupOpacityShowsAndHidesPlainly) {
    struct Case {
        const char* name;
        bool withGroup;
        std::string durations;
    };
    const Case cases[] = {
        {"durations of 0", true, R"("_fadeInDuration": 0, "_fadeOutDuration": -1,)"},
        {"no group opacity", false, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.withGroup, true, c.durations);
        int ran = 0;
        panel->ShowConfirm("提示", "正文", [&] {
            ++ran;
            EXPECT_FALSE(info->activeSelf());
        });
        EXPECT_TRUE(info->activeSelf());
        if (group) EXPECT_FLOAT_EQ(Alpha(), 1) << "at once, inside Show";
        panel->OnConfirmClick();
        EXPECT_FALSE(info->activeSelf()) << "at once, inside the press";
        EXPECT_EQ(ran, 1);
        panel->Show("再来", "");
        EXPECT_TRUE(info->activeSelf());
        panel->Hide();
        EXPECT_FALSE(info->activeSelf());
        EXPECT_EQ(ran, 1);
    }
}

TEST_F(InfoPanelTest, APopupInactiveInTheSceneOpensOnItsFirstShow) {
    Load(true, false);
    EXPECT_FALSE(info->activeSelf());
    panel->Show("第一次", "打开");
    EXPECT_TRUE(info->activeSelf()) << "waking up inside Show must not hide it again";
    Frames(20);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    int ran = 0;
    panel->ShowConfirm("确认", "", [&] { ++ran; });
    Tap(CONFIRM); // bound once, in the wake-up inside the first Show
    Frames(20);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(info->activeSelf());
}

// While the popup shows, a button of the scene that would lie above it in tree order (made after
// it) takes no tap, even beside the popup; once it has faded out, the button answers again.
TEST_F(InfoPanelTest, WhileItShowsNothingElseOfTheSceneTakesATap) {
    Load();
    GameObject* canvas = SceneManager::ActiveScene()->FindRoot("Canvas");
    auto* later = MakeImage("Later", canvas, {-500, 300}, {100, 100})->gameObject().AddComponent<Button>();
    int clicks = 0;
    later->onClick.AddListener([&] { ++clicks; });
    const Vector2 beside{140, 660};
    ShowFully();
    Tap(beside);
    EXPECT_EQ(clicks, 0);
    Tap(CONFIRM);
    Frames(20);
    ASSERT_FALSE(info->activeSelf());
    EXPECT_EQ(actions.size(), 1u) << "its own button took the tap";
    Tap(beside);
    EXPECT_EQ(clicks, 1);
}

} // namespace
