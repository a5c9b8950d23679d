// The one way out of a level or the review: the first way out taken completes what it says and
// loads its scene once; every later one, whichever, does nothing; without a game manager nothing
// happens and the exit stays open. Real settings file, stepped clock, scenes of the test's own.
#include "Common/SceneExit.h"

#include "tests/support/GameCoreFixture.h"

#include "Core/GameManager.h"
#include "Core/ProgressManager.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

#include <functional>
#include <string>

using namespace engine;

namespace {

// Stands in each destination scene and counts how often one was loaded.
class Arrival : public Component {
public:
    static inline int count = 0;
    void Awake() override { ++count; }
};
TESS_COMPONENT(Arrival);

using Outcome = SceneExit::Outcome;

struct Way {
    const char* name;
    std::function<Outcome(SceneExit&)> take;
    std::string scene;
    int completed; // the level it completes, 0 for none
};

const Way WAYS[] = {
    {"back", [](SceneExit& e) { return e.BackToMap(); }, "LevelSelectionScene", 0},
    {"complete and back", [](SceneExit& e) { return e.CompleteAndBackToMap(2); }, "LevelSelectionScene", 2},
    {"complete and on", [](SceneExit& e) { return e.CompleteAndGoToLevel(1, 2); }, "Level2Scene", 1},
    {"complete and review", [](SceneExit& e) { return e.CompleteAndGoToResult(4); }, "ResultScene", 4},
};

class SceneExitTest : public gamecoretest::GameCoreTest {
protected:
    void StartRun() override {
        GameCoreTest::StartRun();
        // Each row is a new learner: no progress of an earlier row.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        Arrival::count = 0;
        const std::string arrival =
            R"(, "objects": [{"name": "Here", "components": [{"type": "Arrival"}]}]})";
        WriteScene("Level2Scene", R"({"name": "Level2Scene")" + arrival);
        WriteScene("ResultScene", R"({"name": "ResultScene")" + arrival);
        WriteScene("LevelSelectionScene", R"({"name": "LevelSelectionScene", "objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "Here", "components": [{"type": "Arrival"}]}]})");
    }
    // A level scene with the game manager the map would have left behind.
    GameManager* OpenLevel() {
        EXPECT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Level1Scene", "objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"}]}]})"));
        Frames(2);
        return GameManager::Instance();
    }
    static bool Completed(int level) {
        ProgressManager* progress = GameManager::Instance()->Progress();
        return progress->IsLevelCompleted(level);
    }
};

TEST_F(SceneExitTest, TheFirstWayOutLeadsOutOnceAndEveryLaterOneDoesNothing) {
    for (const Way& first : WAYS) {
        SCOPED_TRACE(first.name);
        Reset();
        ASSERT_NE(OpenLevel(), nullptr);
        SceneExit exit;
        EXPECT_FALSE(exit.IsLeaving());
        EXPECT_EQ(first.take(exit), Outcome::Left);
        EXPECT_TRUE(exit.IsLeaving());
        if (first.completed) {
            EXPECT_TRUE(Completed(first.completed));
            EXPECT_TRUE(GameManager::Instance()->Progress()->IsLevelUnlocked(first.completed + 1));
        }

        // A double tap, or another way out, in the same frame and during the fade.
        for (int frame = 0; frame < 3; ++frame) {
            for (const Way& later : WAYS)
                EXPECT_EQ(later.take(exit), Outcome::AlreadyLeaving) << later.name;
            Frames(1);
        }
        Frames(60);
        EXPECT_EQ(SceneManager::ActiveScene()->name(), first.scene);
        EXPECT_EQ(Arrival::count, 1) << "one load of the next scene";
        for (const Way& later : WAYS)
            if (later.completed && later.completed != first.completed)
                EXPECT_FALSE(Completed(later.completed)) << later.name << " completed nothing";
    }
}

TEST_F(SceneExitTest, WithoutAGameManagerNothingHappensAndTheExitStaysOpen) {
    ASSERT_TRUE(
        SceneManager::LoadSceneFromJson(R"({"name": "Level1Scene", "objects": [{"name": "Alone"}]})"));
    SceneExit exit;
    for (const Way& way : WAYS)
        EXPECT_EQ(way.take(exit), Outcome::NoGameManager) << way.name;
    EXPECT_FALSE(exit.IsLeaving());
    Frames(30);
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "Level1Scene");
    EXPECT_EQ(Arrival::count, 0);

    // Once a manager exists, the same exit leads out.
    ASSERT_NE(OpenLevel(), nullptr);
    EXPECT_EQ(exit.CompleteAndGoToLevel(1, 2), Outcome::Left);
    Frames(60);
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "Level2Scene");
    EXPECT_TRUE(Completed(1));
}

} // namespace
