// The engine holder: on this platform its Android engine fails once at creation and stays inert;
// with a bridge it forwards every call.
#include "tests/fakes/FakeAndroidBridge.h"
#include "tests/support/EngineTest.h"

#include "Audio/ChineseTtsAndroid.h"
#include "Audio/TtsManager.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using platformtts::FakeAndroidBridge;

namespace {

// Drives a speech component in several states: created without an Android bridge, created under a
// fake one, and constructed but never attached to an object. The engine is made while the
// component is being added, so a fake bridge must be in scope before AddComponent. Captured log
// lines and the calls recorded by the fake show what happened.
class TtsManagerTest : public testsupport::EngineTest {
protected:
    // One test provokes an error line on purpose; LogCapture still receives it with the console
    // off.
    void StartRun() override { engine::Log::SetConsoleEnabled(false); }
};

TEST_F(TtsManagerTest, IsARegisteredComponent) {
    const auto* type = engine::TypeRegistry::FindComponent("TtsManager");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->type, std::type_index(typeid(TtsManager)));
}

TEST_F(TtsManagerTest, WithoutAndroidLogsTheFailureOnceAtCreationThenDoesNothing) {
    LogCapture log;
    auto* manager = GameObject::Create("GameManager")->AddComponent<TtsManager>();
    ASSERT_NE(manager->Engine(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << log.All();
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // rfind from position 0 matches only a prefix, so the reason after the colon may vary.
    EXPECT_EQ(log.Lines()[0].text.rfind("[TTS Android] Failed to initialize: ", 0), 0u) << log.All();

    manager->SetRate(2.0f);
    manager->Speak("你好");
    manager->Stop();
    Frames(3);
    EXPECT_FALSE(manager->IsSpeaking());
    // Still one line: the calls and the three frames neither retry the creation nor log again.
    EXPECT_EQ(log.Lines().size(), 1u) << log.All();
}

TEST_F(TtsManagerTest, ForwardsToItsAndroidEngine) {
    auto bridge = std::make_shared<FakeAndroidBridge>();
    platformtts::ScopedAndroidBridge scoped(bridge);
    LogCapture log;
    auto* manager = GameObject::Create("GameManager")->AddComponent<TtsManager>();
    EXPECT_EQ(bridge->created, 1);
    ASSERT_NE(dynamic_cast<ChineseTtsAndroid*>(manager->Engine()), nullptr);

    manager->SetRate(1.2f); // before the service is ready: kept for onInit
    bridge->DeliverInit(engine::AndroidTts::SUCCESS);
    manager->Speak("你好");
    EXPECT_TRUE(manager->IsSpeaking());
    manager->SetRate(0.5f);
    manager->Stop();
    EXPECT_FALSE(manager->IsSpeaking());

    auto calls = bridge->tts->Calls();
    // The rate 1.2 waits for the init and follows setLanguage; speak, the rate 0.5 and stop come
    // after it in call order. IsSpeaking adds no call.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(bridge->tts->Methods(),
              (std::vector<std::string>{"setLanguage", "setSpeechRate", "speak", "setSpeechRate", "stop"}));
    EXPECT_FLOAT_EQ(calls[1].rate, 1.2f);
    EXPECT_EQ(calls[2].text, "你好");
    EXPECT_FLOAT_EQ(calls[3].rate, 0.5f);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

TEST_F(TtsManagerTest, BeforeCreationEveryOperationIsInert) {
    TtsManager manager; // never attached: no engine yet
    manager.Speak("你好");
    manager.Stop();
    manager.SetRate(2.0f);
    EXPECT_FALSE(manager.IsSpeaking());
    EXPECT_EQ(manager.Engine(), nullptr);
}

} // namespace
