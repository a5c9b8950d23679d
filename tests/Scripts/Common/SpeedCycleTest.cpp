// The speed button's state: presses cycle 1 → 2 → 0.5 → 1 with their labels, each press sets the
// rate of later speech requests, and a press without a game manager only moves the state.
#include "Common/SpeedCycle.h"
#include "Audio/VolcengineTtsManager.h"

#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

class SpeedCycleTest : public testsupport::GameSceneTest {};

TEST_F(SpeedCycleTest, PressesCycleThroughTheThreeSpeedsAndSetTheRate) {
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "LevelSelectionScene", "objects": [
        {"name": "GameManager", "components": [{"type": "VolcengineTtsManager"}, {"type": "GameManager"}]}]})"));
    auto* client = Get<VolcengineTtsManager>("GameManager");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->SpeechRate(), -8); // the configured rate until the first press

    SpeedCycle cycle;
    EXPECT_EQ(cycle.Label(), "x1");
    struct Step {
        float speed;
        const char* label;
        int rate;
    };
    const Step steps[] = {{2, "x2", 20}, {0.5f, "x.5", -10}, {1, "x1", 0}, {2, "x2", 20}};
    for (const Step& s : steps) {
        EXPECT_EQ(cycle.Press(), s.speed);
        EXPECT_EQ(cycle.Label(), s.label);
        EXPECT_EQ(client->SpeechRate(), s.rate) << s.label;
    }
}

TEST_F(SpeedCycleTest, WithoutAGameManagerOnlyTheStateMoves) {
    SpeedCycle cycle;
    EXPECT_EQ(cycle.Press(), 2);
    EXPECT_EQ(cycle.Press(), 0.5f);
    cycle.Reset();
    EXPECT_EQ(cycle.Speed(), 1);
}

TEST_F(SpeedCycleTest, AStateMayStartAtASpeedOfItsOwn) {
    struct Case {
        float start;
        float afterPress;
    };
    for (Case c : {Case{1, 2}, Case{2, 0.5f}, Case{0.5f, 1}, Case{3, 2}}) {
        SpeedCycle cycle = SpeedCycle::AtSpeed(c.start);
        EXPECT_EQ(cycle.Press(), c.afterPress) << c.start;
    }
    EXPECT_EQ(SpeedCycle::LabelFor(0.5f), "x.5");
    EXPECT_EQ(SpeedCycle::LabelFor(7), "x1");
}

} // namespace
