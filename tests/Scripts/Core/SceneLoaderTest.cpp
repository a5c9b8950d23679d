// Scene changes behind the fade, frame by frame with a stepped clock.
#include "tests/support/GameCoreFixture.h"

#include "Core/GameManager.h"
#include "Core/SceneLoader.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include <functional>
#include <vector>

using namespace engine;

namespace {

// Steps the game with a fixed frame length and checks the active scene and the fade overlay's
// opacity along the way. LoadMapWithFade loads a starting map that carries the GameManager and
// SceneLoader, and Record triggers a navigation and takes a Frame after the call and after each
// later step. The comparison of alpha is exact, which works because the recorded fades move in
// steps like 0.25 that a float holds without rounding. Other tests let the fade run out and check
// the end state, or examine how a SceneLoader obtains its overlay.
struct Frame {
    float alpha;
    std::string scene;
    bool operator==(const Frame&) const = default;
};
// GoogleTest finds this through the argument's namespace, so it must stay beside Frame for failed
// comparisons to print readable values.
void PrintTo(const Frame& f, std::ostream* os) {
    *os << "{" << f.alpha << ", " << f.scene << "}";
}

class SceneLoaderTest : public gamecoretest::GameCoreTest {
protected:
    void SetUp() override {
        GameCoreTest::SetUp();
        WriteScene("Level3Scene", R"({"name": "Level3Scene", "objects": [{"name": "Street"}]})");
        WriteScene("ResultScene", R"({"name": "ResultScene", "objects": [{"name": "Review"}]})");
        // This map on disk has a Map object and a second GameManager but no SceneLoader. Returning
        // to it must leave the first manager in charge.
        WriteScene("LevelSelectionScene", R"({"name": "LevelSelectionScene", "objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"}]}, {"name": "Map"}]})");
    }
    GameManager* LoadMapWithFade(float fadeDuration) {
        // Uses EXPECT because ASSERT cannot appear in a function that returns a value; callers
        // check the returned pointer instead.
        EXPECT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "LevelSelectionScene", "objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"},
                {"type": "SceneLoader", "fadeDuration": )" +
                                                    std::to_string(fadeDuration) + "}]}]}"));
        return GameManager::Instance();
    }
    // The overlay's opacity and the active scene after the call and after each following frame.
    std::vector<Frame> Record(GameManager* gm, float dt, int frames, const std::function<void()>& go) {
        Frames(1, dt); // the click happens in a frame of this length
        std::vector<Frame> seen;
        // Looks up the active scene anew for each sample, since it changes midway, while gm is
        // expected to stay valid across the load.
        auto snap = [&] {
            seen.push_back({gm->SceneLoader()->fadeCanvas->alpha, SceneManager::ActiveScene()->name()});
        };
        // Sampling before the next frame catches what the call itself did, so the result holds
        // frames + 1 entries.
        go();
        snap();
        for (int i = 0; i < frames; ++i) {
            Frames(1, dt);
            snap();
        }
        return seen;
    }
};

TEST_F(SceneLoaderTest, GoToLevelFadesOutLoadsAndFadesIn) {
    GameManager* gm = LoadMapWithFade(0.5f);
    ASSERT_NE(gm, nullptr);
    const std::string map = "LevelSelectionScene", street = "Level3Scene";
    // Each frame moves the opacity by 0.125 / 0.5 = 0.25, so four samples reach 1 and four frames
    // bring it back to 0 after the load.
    auto seen = Record(gm, 0.125f, 9, [&] { gm->GoToLevel(3); });
    const std::vector<Frame> expected = {
        {0.25f, map}, // the first opacity written is one frame's share
        {0.5f, map},
        {0.75f, map},
        {1, map},
        {1, street}, // opaque while the load completes at
                     // the end of this frame
        {0.75f, street},
        {0.5f, street},
        {0.25f, street},
        {0, street},
        {0, street},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GameManager::Instance(), gm) << "the manager and its fade survive the change";
    EXPECT_NE(SceneManager::ActiveScene()->FindRoot("Street"), nullptr);
}

TEST_F(SceneLoaderTest, FadeOfZeroSecondsCoversLoadsAndUncoversWithoutFadeFrames) {
    // A negative duration must behave exactly like zero.
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        // The manager outlives scene changes, so the state is reset before the next one is loaded.
        Reset();
        GameManager* gm = LoadMapWithFade(duration);
        ASSERT_NE(gm, nullptr);
        auto seen = Record(gm, 0.125f, 3, [&] { gm->GoToLevel(3); });
        // The call covers the screen at once, the next frame ends with the new scene active, and
        // the frame after that uncovers it.
        const std::vector<Frame> expected = {
            {1, "LevelSelectionScene"}, {1, "Level3Scene"}, {0, "Level3Scene"}, {0, "Level3Scene"}};
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(SceneLoaderTest, NavigationOpensItsScenes) {
    struct Case {
        const char* name;
        std::function<void(GameManager*)> go;
        std::string scene;
        const char* marker;
    };
    // BackToMap ends in a scene with the same name as the start. The Map marker proves that a load
    // took place, because the inline starting scene has no such object.
    const std::vector<Case> cases = {
        {"GoToLevel(3)", [](GameManager* gm) { gm->GoToLevel(3); }, "Level3Scene", "Street"},
        {"GoToResult", [](GameManager* gm) { gm->GoToResult(); }, "ResultScene", "Review"},
        {"BackToMap", [](GameManager* gm) { gm->BackToMap(); }, "LevelSelectionScene", "Map"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        GameManager* gm = LoadMapWithFade(0.25f);
        ASSERT_NE(gm, nullptr);
        Frames(1);
        c.go(gm);
        // Leaves room for both 0.25 second fades; the final opacity of 0 depends on it.
        Frames(40);
        EXPECT_EQ(SceneManager::ActiveScene()->name(), c.scene);
        EXPECT_NE(SceneManager::ActiveScene()->FindRoot(c.marker), nullptr);
        EXPECT_EQ(GameManager::Instance(), gm);
        EXPECT_EQ(gm->SceneLoader()->fadeCanvas->alpha, 0.0f);
    }
}

TEST_F(SceneLoaderTest, AnIdWithoutASceneIsPassedOnAndTheFadeStillEnds) {
    GameManager* gm = LoadMapWithFade(0.25f);
    ASSERT_NE(gm, nullptr);
    LogCapture log;
    Frames(1);
    // SetUp writes no Level7Scene. The id is turned into a scene name without a range check, the
    // load fails with that name in the log, and the map stays active.
    gm->GoToLevel(7);
    Frames(40);
    EXPECT_TRUE(log.Contains("Level7Scene"));
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "LevelSelectionScene");
    EXPECT_EQ(gm->SceneLoader()->fadeCanvas->alpha, 0.0f) << "never left covering the scene";
}

TEST_F(SceneLoaderTest, LoaderAddedAtRunTimeMakesItsOverlayAtOnce) {
    SceneManager::CreateEmptyScene("Test");
    GameObject* host = GameObject::Create("Host");
    // No frame runs before the checks, so the overlay must be complete when AddComponent returns.
    auto* loader = host->AddComponent<SceneLoader>();
    GameObject* overlay = host->Find("FadeCanvas");
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(loader->fadeCanvas);
    EXPECT_EQ(loader->fadeCanvas.Get(), overlay->GetComponent<CanvasGroup>());
    EXPECT_EQ(loader->fadeCanvas->alpha, 0.0f);
    EXPECT_FALSE(loader->fadeCanvas->blocksRaycasts) << "the overlay never takes the scene's taps";
    EXPECT_EQ(loader->fadeDuration, 0.3f);
    auto* layer = overlay->GetComponent<Canvas>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->sortingOrder, 999);
    EXPECT_TRUE(layer->isRootCanvas()) << "drawn over the whole screen, above the scenes' own layers";
}

TEST_F(SceneLoaderTest, LoaderWithAnAuthoredOverlayCreatesNothing) {
    // The authored opacity of 0.4 and the blocking flag both differ from what a self-made overlay
    // gets, so finding them unchanged shows that the loader did not initialise the group.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"objects": [
        {"name": "Host", "components": [{"type": "SceneLoader", "fadeCanvas": "Overlay"}]},
        {"name": "Overlay", "components": [{"type": "CanvasGroup", "alpha": 0.4, "blocksRaycasts": true}]}]})"));
    GameObject* host = SceneManager::ActiveScene()->FindRoot("Host");
    ASSERT_NE(host, nullptr);
    // A self-made overlay would be a child of the host, as in the test above.
    EXPECT_EQ(host->ChildCount(), 0u);
    auto* loader = host->GetComponent<SceneLoader>();
    auto* group = SceneManager::ActiveScene()->FindRoot("Overlay")->GetComponent<CanvasGroup>();
    EXPECT_EQ(loader->fadeCanvas.Get(), group);
    EXPECT_EQ(group->alpha, 0.4f);
    EXPECT_TRUE(group->blocksRaycasts);
}

} // namespace
