// The speech facade on the game-manager object: speed to rate, refusals, the speech audio
// source, the relayed events (destroyed handlers skipped) and the failure notice for waiters.
#include "tests/Scripts/Audio/TtsTestEnv.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

#include <cmath>

using namespace engine;
using namespace ttstest;

namespace {

// Follows speech through a facade: text and speed go in, a cloud client asks a loopback server for
// audio, and a start, finish or failure comes back through the facade's events. MakeManager builds
// the manager scene and hooks counters to both the facade and the client, so a test can tell a
// refusal, which the client never sees, from a request that failed. Server replies are set up
// before Speak, and the counters add up over a whole test unless it clears them.
class TtsRouterTest : public TtsTest {
protected:
    // The map scene's manager object; `client` adds the cloud client with an API key.
    TtsRouter* MakeManager(bool client = true, bool withSource = false) {
        std::string components = R"({"type": "GameManager"})";
        // The key is an environment reference, so SetUp must have set the variable before the
        // scene loads.
        if (client)
            components += R"(, {"type": "VolcengineTtsManager", "_apiKey": {"env": "TESSARYN_TTS_API_KEY"}})";
        // Without this the object has no audio source until the first Speak adds one.
        if (withSource) components += R"(, {"type": "AudioSource", "spatialBlend": 1})";
        EXPECT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "LevelSelectionScene", "objects": [
            {"name": "GameManager", "components": [)" +
                                                    components + "]}]}"));
        GameManager* gm = GameManager::Instance();
        // EXPECT, because gtest's ASSERT macros return without a value and this helper returns a
        // pointer.
        EXPECT_NE(gm, nullptr);
        TtsRouter* router = gm->Tts();
        router->OnAudioStarted.Add([this] { ++started; });
        router->OnPlaybackFinished.Add([this] { ++finished; });
        router->OnSpeechFailed.Add([this](std::string why) { failed.push_back(std::move(why)); });
        // A scene without a client gives null here, and the client's counters then stay at zero.
        if (auto* c = router->VolcTts()) Observe(c);
        return router;
    }
    int started = 0, finished = 0;
    std::vector<std::string> failed;
};

TEST_F(TtsRouterTest, SpeedToRate) {
    struct Row {
        float speed;
        int rate;
    };
    // The rows fit (speed - 1) * 20 with halves rounded to the even number, then held to -20..20.
    // So 0.875 gives -2.5 and becomes -2, 1.375 gives 7.5 and becomes 8, and 3 gives 40 and
    // becomes 20. NaN ends at the lower bound.
    for (Row r : {Row{0.5f, -10},
                  {1, 0},
                  {2, 20},
                  {0.75f, -5},
                  {0.875f, -2},
                  {1.125f, 2},
                  {1.375f, 8},
                  {3, 20},
                  {0, -20},
                  {-4, -20},
                  {std::nanf(""), -20}}) {
        SCOPED_TRACE(r.speed);
        EXPECT_EQ(TtsRouter::SpeedToRate(r.speed), r.rate);
    }
}

TEST_F(TtsRouterTest, SetSpeedWritesTheClientsRateOnlyWhenThereIsAClient) {
    TtsRouter* router = MakeManager();
    VolcengineTtsManager* client = router->VolcTts();
    ASSERT_NE(client, nullptr);
    // The scene sets no rate, so setting up the facade must leave the client's own value alone and
    // not write 0, the rate for speed 1.
    EXPECT_EQ(client->SpeechRate(), -8); // the configured rate until the first press
    router->SetSpeed(2);
    EXPECT_EQ(client->SpeechRate(), 20);
    router->SetSpeed(1);
    EXPECT_EQ(client->SpeechRate(), 0);

    // Without a client: nothing, and nothing remembered.
    Reset();
    TtsRouter* bare = GameObject::Create("Lonely")->AddComponent<TtsRouter>();
    // Both arguments are null, so the three calls below must work with neither a client nor a
    // manager.
    bare->Initialize(nullptr, nullptr);
    bare->SetSpeed(0.5f);
    bare->Stop();
    EXPECT_FALSE(bare->IsSpeaking());
}

TEST_F(TtsRouterTest, InitializeLogsWhetherThereIsAClient) {
    for (bool client : {true, false}) {
        Reset();
        // Removes the lines of the previous pass, so a match comes from this load.
        log.Clear();
        MakeManager(client);
        EXPECT_TRUE(log.Contains(LogLevel::Info, client ? "[TtsRouter] Initialized: volcTts=True"
                                                        : "[TtsRouter] Initialized: volcTts=False"));
    }
}

TEST_F(TtsRouterTest, RefusalsWarnAndTellWaiters) {
    struct Case {
        const char* name;
        bool manager, client;
        std::string text;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"blank text", true, true, "   ", "[TtsRouter] Speak called with empty text"},
        // Chinese input methods type the ideographic space; it is white space all the same.
        {"full-width blank text", true, true, "\u3000\u00a0\u3000",
         "[TtsRouter] Speak called with empty text"},
        {"no client on the manager object", true, false, "你好",
         "[TtsRouter] Volcengine TTS unavailable for: \"你好\""},
        {"no game manager", false, true, "谢谢", "[TtsRouter] Volcengine TTS unavailable for: \"谢谢\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // These records belong to the fixture and outlive the scene, so they are emptied for the
        // counts of each row. The start and finish counters need no clearing, since they must stay
        // 0 throughout.
        seen = {};
        failed.clear();
        TtsRouter* router = nullptr;
        if (c.manager) {
            router = MakeManager(c.client);
        } else {
            // This facade does get a client, yet Speak refuses: having no game manager is reason
            // enough, and the warning is the same as for a missing client.
            auto* go = GameObject::Create("NoManager");
            auto* client = go->AddComponent<VolcengineTtsManager>();
            Observe(client);
            router = go->AddComponent<TtsRouter>();
            router->Initialize(client, nullptr);
            router->OnSpeechFailed.Add([this](std::string why) { failed.push_back(std::move(why)); });
        }
        log.Clear();
        router->Speak(c.text, "");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << log.All();
        EXPECT_EQ(failed.size(), 1u); // before Speak returned
        EXPECT_EQ(seen.Total(), 0);   // the client was not called
        // Gives a start or finish that was wrongly queued time to arrive.
        Frames(20);
        EXPECT_EQ(started + finished, 0);
    }
    // Checked once for all rows: no refusal may reach the network.
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(TtsRouterTest, TheSpeechSourceIsTheManagersOwnAlways2DNeverPlayOnAwake) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    TtsRouter* router = MakeManager();
    GameObject& go = GameManager::Instance()->gameObject();
    EXPECT_EQ(go.GetComponent<AudioSource>(), nullptr);
    router->Speak("你好", "");
    // No frame has run since Speak, so the source is added inside the call, before any audio has
    // arrived.
    AudioSource* source = go.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->spatialBlend, 0);
    ASSERT_TRUE(PumpUntil([&] { return finished == 1; }));
    EXPECT_EQ(started, 1);

    // A later call reuses it and sets both again.
    source->playOnAwake = true;
    source->spatialBlend = 1;
    router->Speak("再见", "");
    EXPECT_EQ(go.GetComponent<AudioSource>(), source);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->spatialBlend, 0);
    ASSERT_TRUE(PumpUntil([&] { return finished == 2; }));
}

TEST_F(TtsRouterTest, AFailedRequestIsLoggedAndToldButNeverFinishes) {
    server.RespondWith(503, "busy");
    TtsRouter* router = MakeManager();
    router->Speak("你好", "");
    ASSERT_TRUE(PumpUntil([&] { return !failed.empty(); }));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[TtsRouter/Volcengine] Error: 语音合成失败: TTS 请求失败 (503): busy"));
    // Waiters get the bare message; only the log line carries the facade's tag in front.
    EXPECT_EQ(failed, std::vector<std::string>{"语音合成失败: TTS 请求失败 (503): busy"});
    Frames(200, STEP);
    EXPECT_EQ(started + finished, 0);
    EXPECT_FALSE(router->IsSpeaking());
}

// A waiter whose failure handler throws: the throw is logged under the facade's tag, the other
// waiters are still told, and neither the facade nor the client is left speaking.
TEST_F(TtsRouterTest, AThrowingFailureHandlerIsLoggedAndEndsNothingElse) {
    server.RespondWith(503, "busy");
    TtsRouter* router = MakeManager();
    // The fixture's own handler was added before this one and the next is added after it, so the
    // throwing handler sits between two that must both be told.
    router->OnSpeechFailed.Add([](std::string) { throw std::runtime_error("waiter broke"); });
    std::vector<std::string> later;
    router->OnSpeechFailed.Add([&later](std::string why) { later.push_back(std::move(why)); });
    log.Clear();
    // Blank text is refused inside Speak, so an uncaught throw would surface right here. The
    // failure of the second call arrives later, while frames are pumped.
    EXPECT_NO_THROW(router->Speak(" ", ""));
    router->Speak("你好", "");
    ASSERT_TRUE(PumpUntil([&] { return later.size() == 2; }));
    EXPECT_EQ(later, (std::vector<std::string>{"empty text", "语音合成失败: TTS 请求失败 (503): busy"}));
    EXPECT_EQ(failed, later);
    EXPECT_FALSE(router->IsSpeaking());
    EXPECT_FALSE(router->VolcTts()->IsSpeaking());
    int thrown = 0;
    for (auto& l : log.Lines())
        if (l.level == LogLevel::Error && l.text == "[TtsRouter] OnSpeechFailed handler threw: waiter broke")
            ++thrown;
    // One line for each failure: the blank text and the 503 reply.
    EXPECT_EQ(thrown, 2) << log.All();
}

TEST_F(TtsRouterTest, StopCancelsAndStopsTheSpeechSource) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    TtsRouter* router = MakeManager(true, true);
    router->Speak("你好", "");
    EXPECT_TRUE(router->IsSpeaking());
    // Waits for the start, so that Stop has a playing source to silence and not just a request to
    // cancel.
    ASSERT_TRUE(PumpUntil([&] { return started == 1; }));
    AudioSource* source = GameManager::Instance()->gameObject().GetComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    router->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(router->IsSpeaking());
    // 200 steps of 1/64 s make 3.125 s, well past the end of the 1.5 s tone, so a late finish
    // would be counted.
    Frames(200, STEP);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(failed.empty());
}

// A listener in a scene that was unloaded is skipped; plain handlers are always called; a
// handler that removes itself during a raise is called once.
class Listener : public Component {};

TEST_F(TtsRouterTest, DestroyedHandlersAreSkipped) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    TtsRouter* router = MakeManager();
    auto* listener = GameObject::Create("Widget")->AddComponent<Listener>();
    int widgetCalls = 0, plainCalls = 0, selfRemoving = 0;
    router->OnPlaybackFinished.Add(listener, [&] { ++widgetCalls; });
    router->OnPlaybackFinished.Add([&] { ++plainCalls; });
    // Declared first and captured by reference, because the id exists only once Add has returned
    // and the handler reads it later, during the raise.
    HandlerId once = 0;
    once = router->OnAudioStarted.Add([&] {
        ++selfRemoving;
        router->OnAudioStarted.Remove(once);
    });
    GameObject::Destroy(&listener->gameObject());
    // Lets the destruction go through before the first event is raised.
    Frames(1);
    for (int i = 1; i <= 2; ++i) {
        router->Speak("你好", "");
        ASSERT_TRUE(PumpUntil([&] { return finished == i; }));
    }
    EXPECT_EQ(widgetCalls, 0);
    EXPECT_EQ(plainCalls, 2);
    // Set against the two starts counted below, 1 shows that the removal took hold after the first
    // raise and did not disturb the fixture's own handler.
    EXPECT_EQ(selfRemoving, 1);
    EXPECT_EQ(started, 2);
}

TEST_F(TtsRouterTest, SpeechKeepsPlayingAcrossASceneLoad) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    TtsRouter* router = MakeManager();
    router->Speak("你好", "");
    ASSERT_TRUE(PumpUntil([&] { return started == 1; }));
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Level1Scene", "objects": []})"));
    // 120 steps of 1/64 s make 1.875 s, enough for the 1.5 s tone to end. The new scene is empty,
    // so the finish can only come from a manager object that outlived the load.
    Frames(120, STEP);
    EXPECT_EQ(finished, 1);
}

} // namespace
