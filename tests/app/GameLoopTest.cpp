// The frame: one written order of named steps, in place before anything is used, and the same
// in the game's own loop as in a test's Application::Step.
#include "app/GameLoop.h"

#include "engine/audio/AudioLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Microphone.h"
#include "engine/platform/Permission.h"
#include "engine/tasks/MainThread.h"
#include "tests/support/AudioTestEnv.h"
#include "tests/support/GameSceneTest.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

const std::vector<std::string> FRAME = {
    "platform events",
    "input snapshot",
    "permission answers",
    "microphone",
    "audio loads",
    "audio sources",
    "network",
    "first frames",
    "per-frame callbacks",
    "routines",
    "delayed calls",
    "clicks",
    "tweens",
    "layout",
    "render",
    "destroyed objects freed",
    "scene loads",
};

// The names of the steps that ran while `run` ran.
std::vector<std::string> StepsRunBy(const std::function<void()>& run) {
    std::vector<std::string> seen;
    Application::SetStepObserverForTests([&seen](std::string_view step) { seen.emplace_back(step); });
    run();
    Application::SetStepObserverForTests(nullptr);
    return seen;
}

std::vector<std::string> OneFrame() {
    return StepsRunBy([] { Application::Step(1.0f / 60); });
}

class GameLoopFrameOrderTest : public testsupport::GameSceneTest {
protected:
    // The first uses of the modules that used to add their step to the frame on first use.
    void UseMicrophone() {
        std::string raw = dir / "silence.raw";
        std::ofstream(raw, std::ios::binary) << std::string(3200, '\0');
        audiotest::UseDriver("disk", raw);
        auto names = Microphone::devices();
        ASSERT_EQ(names.size(), 1u);
        ASSERT_NE(Microphone::Start(names[0], false, 1, 16000), nullptr);
        Frames(1);
        Microphone::End(names[0]);
        audiotest::UseDriver("dummy");
    }
    static void UseAudioSource() {
        SceneManager::CreateEmptyScene("Sound");
        GameObject::Create("Speaker")->AddComponent<AudioSource>();
        Frames(1);
    }
    static void UsePermission() {
        Permission::RequestUserPermission(Permission::MICROPHONE, [](bool) {});
        Frames(1);
    }
    static void UseAudioLoader() {
        AudioLoader::LoadMp3Async("file:///no/such/clip.mp3", nullptr);
        Frames(1);
    }
};

TEST_F(GameLoopFrameOrderTest, EveryStepIsInItsPlaceBeforeAnythingIsUsed) {
    std::vector<std::string> listed;
    for (std::string_view s : Application::FrameSteps())
        listed.emplace_back(s);
    EXPECT_EQ(listed, FRAME);
    EXPECT_EQ(OneFrame(), FRAME);
}

// Each ordering runs in a process of its own under ctest, as each test program did before: the
// frame must not depend on which module a program happened to use first.
TEST_F(GameLoopFrameOrderTest, MicrophoneUsedBeforeAudioSource) {
    UseMicrophone();
    UseAudioSource();
    EXPECT_EQ(OneFrame(), FRAME);
}

TEST_F(GameLoopFrameOrderTest, AudioSourceUsedBeforeMicrophone) {
    UseAudioSource();
    UseMicrophone();
    EXPECT_EQ(OneFrame(), FRAME);
}

TEST_F(GameLoopFrameOrderTest, LoaderAndPermissionUsedFirst) {
    UseAudioLoader();
    UsePermission();
    UseAudioSource();
    EXPECT_EQ(OneFrame(), FRAME);
}

TEST_F(GameLoopFrameOrderTest, SecondFillOfAStepIsRefused) {
    // Every slot is filled at start-up; filling one again (or any once frames have run) would put
    // a step in a different place in different programs. Misuse: an assertion in debug builds.
#ifdef NDEBUG
    EXPECT_FALSE(Application::FillFrameStep(FrameStep::Tweens, [] {}));
#else
    EXPECT_DEATH(Application::FillFrameStep(FrameStep::Tweens, [] {}), "static-initialisation");
#endif
    EXPECT_EQ(OneFrame(), FRAME);
}

// The game's loop runs frames through Application::Step alone: its frames are the test's frames.
TEST_F(GameLoopFrameOrderTest, GamesLoopRunsTheSameStepsAsATestFrame) {
    app::Options options;
    options.headless = true;
    options.frames = 2;
    std::vector<std::string> game = StepsRunBy([&] { EXPECT_EQ(app::RunGame(options), 0); });
    std::vector<std::string> twoFrames = FRAME;
    twoFrames.insert(twoFrames.end(), FRAME.begin(), FRAME.end());
    EXPECT_EQ(game, twoFrames);
    EXPECT_EQ(OneFrame(), FRAME);
}

} // namespace
