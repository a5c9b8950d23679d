// The Android engine over a fake bridge: creation, the service's init report from its own thread,
// the rate before and after init, speaking and stopping.
#include "tests/fakes/FakeAndroidBridge.h"

#include "Audio/ChineseTtsAndroid.h"
#include "engine/core/Log.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

using engine::LogCapture;
using engine::LogLevel;
using platformtts::FakeAndroidBridge;

namespace {

class ChineseTtsAndroidTest : public testsupport::EngineTest {
protected:
    void StartRun() override { engine::Log::SetConsoleEnabled(false); }
    // Shared with the engine under test, so a test can deliver the init report and read the
    // recorded calls from outside.
    std::shared_ptr<FakeAndroidBridge> bridge = std::make_shared<FakeAndroidBridge>();
    LogCapture log;
};

// With no speech object behind it, the engine must accept further calls quietly: the line count is
// still 1 after SetRate, Speak and Stop.
TEST_F(ChineseTtsAndroidTest, CreationFailureLogsOnceAndLeavesAnInertEngine) {
    bridge->failure = "no current activity";
    ChineseTtsAndroid tts(bridge);
    EXPECT_FALSE(tts.HasTtsObject());
    ASSERT_EQ(log.Lines().size(), 1u) << log.All();
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "[TTS Android] Failed to initialize: no current activity");

    tts.SetRate(2.0f);
    tts.Speak("你好", std::nullopt);
    tts.Stop();
    EXPECT_FALSE(tts.IsSpeaking());
    EXPECT_EQ(log.Lines().size(), 1u) << log.All();
}

// Construction and readiness are separate steps. The object exists at once, but the language and
// the rate are sent only from the init report, in that order.
TEST_F(ChineseTtsAndroidTest, SuccessfulInitSetsChineseAndTheDefaultRate) {
    ChineseTtsAndroid tts(bridge);
    EXPECT_TRUE(tts.HasTtsObject());
    EXPECT_EQ(bridge->created, 1);
    EXPECT_FALSE(tts.IsInitialized());
    EXPECT_TRUE(bridge->tts->Calls().empty()) << "nothing reaches Android before it reports ready";

    bridge->DeliverInit(engine::AndroidTts::SUCCESS);
    EXPECT_TRUE(tts.IsInitialized());
    auto calls = bridge->tts->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "setLanguage");
    EXPECT_EQ(calls[0].text, "zh");
    EXPECT_EQ(calls[1].method, "setSpeechRate");
    EXPECT_FLOAT_EQ(calls[1].rate, 0.85f);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

// Either language result is a warning, not a failure: the rate is still sent after the language,
// and a later Speak goes through.
TEST_F(ChineseTtsAndroidTest, MissingChineseVoiceWarnsAndStillSpeaks) {
    for (int result : {engine::AndroidTts::LANG_MISSING_DATA, engine::AndroidTts::LANG_NOT_SUPPORTED}) {
        SCOPED_TRACE(result);
        // A bridge per round keeps the recorded calls and the language result of one round out of
        // the next.
        auto b = std::make_shared<FakeAndroidBridge>();
        b->tts->languageResult = result;
        // The capture belongs to the fixture and spans both rounds; without clearing it, the
        // second round would see two lines.
        log.Clear();
        ChineseTtsAndroid tts(b);
        b->DeliverInit(engine::AndroidTts::SUCCESS);
        ASSERT_EQ(log.Lines().size(), 1u) << log.All();
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].text, "[TTS Android] Chinese language not fully supported on this device.");
        EXPECT_EQ(b->tts->Methods(), (std::vector<std::string>{"setLanguage", "setSpeechRate"}));

        tts.Speak("你好", std::nullopt);
        EXPECT_TRUE(tts.IsSpeaking());
        EXPECT_EQ(b->tts->Methods().back(), "speak");
    }
}

// A failed init leaves an object that exists but is never used: neither the speak nor the rate
// reaches it, and the speaking flag stays down.
TEST_F(ChineseTtsAndroidTest, FailedInitLogsTheStatusAndNeverSpeaks) {
    ChineseTtsAndroid tts(bridge);
    bridge->DeliverInit(engine::AndroidTts::ERROR);
    EXPECT_FALSE(tts.IsInitialized());
    ASSERT_EQ(log.Lines().size(), 1u) << log.All();
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "[TTS Android] Init failed with status: -1");

    tts.Speak("你好", std::nullopt);
    tts.SetRate(1.5f);
    EXPECT_FALSE(tts.IsSpeaking());
    EXPECT_TRUE(bridge->tts->Calls().empty());
}

// Before init a rate is only stored, and init sends it in place of the default 0.85. After init
// each SetRate is one call to Android.
TEST_F(ChineseTtsAndroidTest, RateBeforeInitIsStoredAndAppliedByInitAfterwardsSentAtOnce) {
    ChineseTtsAndroid tts(bridge);
    EXPECT_FLOAT_EQ(tts.SpeechRate(), 0.85f);

    tts.SetRate(1.2f);
    EXPECT_FLOAT_EQ(tts.SpeechRate(), 1.2f);
    EXPECT_TRUE(bridge->tts->Calls().empty());

    bridge->DeliverInit(engine::AndroidTts::SUCCESS);
    auto calls = bridge->tts->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "setSpeechRate");
    EXPECT_FLOAT_EQ(calls[1].rate, 1.2f);

    // Dropping the two init calls lets the final count of 3 stand for exactly one call per rate in
    // the loop.
    bridge->tts->ClearCalls();
    for (float rate : {0.5f, 2.0f, 1.0f}) {
        tts.SetRate(rate);
        EXPECT_FLOAT_EQ(tts.SpeechRate(), rate);
        calls = bridge->tts->Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().method, "setSpeechRate");
        EXPECT_FLOAT_EQ(calls.back().rate, rate);
    }
    EXPECT_EQ(bridge->tts->Calls().size(), 3u);
}

TEST_F(ChineseTtsAndroidTest, RateSetWhileInitRunsReachesAndroid) {
    // Whichever way the two threads interleave, either SetRate sees the engine initialised and
    // sends the rate, or onInit reads the new rate; it is never lost between them.
    for (int round = 0; round < 200; ++round) {
        auto b = std::make_shared<FakeAndroidBridge>();
        ChineseTtsAndroid tts(b);
        // The init report runs on its own thread while this one calls SetRate, so the order of the
        // two differs from round to round.
        std::thread service = b->DeliverInitAsync(engine::AndroidTts::SUCCESS);
        tts.SetRate(1.5f);
        // Joined before the calls are read, so both sides have finished, and before the thread
        // object goes out of scope, where a joinable thread would end the program.
        service.join();
        auto calls = b->tts->Calls();
        // Searches all calls because the sequence is not fixed: init may send 0.85 with 1.5
        // following from SetRate, or init may send 1.5 itself. Comparing with == is fine as 1.5 is
        // exact in binary.
        bool sent = std::any_of(calls.begin(), calls.end(),
                                [](auto& c) { return c.method == "setSpeechRate" && c.rate == 1.5f; });
        ASSERT_TRUE(sent) << "round " << round;
        EXPECT_FLOAT_EQ(tts.SpeechRate(), 1.5f);
    }
}

// A text given too early neither reaches Android nor raises the speaking flag.
TEST_F(ChineseTtsAndroidTest, SpeakBeforeInitDoesNothing) {
    ChineseTtsAndroid tts(bridge);
    tts.Speak("你好", std::nullopt);
    EXPECT_FALSE(tts.IsSpeaking());
    EXPECT_TRUE(bridge->tts->Calls().empty());
}

// Three texts go in and two calls come out, since the empty one is dropped before Android is
// reached. Queue mode 0 is Android's QUEUE_FLUSH, which replaces whatever is still queued.
TEST_F(ChineseTtsAndroidTest, SpeakFlushesTheQueueWithAFreshUtteranceId) {
    ChineseTtsAndroid tts(bridge);
    bridge->DeliverInit(engine::AndroidTts::SUCCESS);
    bridge->tts->ClearCalls();

    tts.Speak("", std::nullopt);
    EXPECT_FALSE(tts.IsSpeaking()) << "an empty text is not spoken";
    tts.Speak("你好", std::string_view("BV001"));
    tts.Speak("  ", std::nullopt); // white space is a text like any other
    auto calls = bridge->tts->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "你好");
    EXPECT_EQ(calls[1].text, "  ");
    // The 8-4-4-4-12 lowercase form that Guid::ToStringD describes.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (auto& c : calls) {
        EXPECT_EQ(c.queueMode, 0);
        EXPECT_TRUE(std::regex_match(c.utteranceId, guid)) << c.utteranceId;
    }
    EXPECT_NE(calls[0].utteranceId, calls[1].utteranceId);
    EXPECT_TRUE(tts.IsSpeaking());
}

// Walks the flag through its changes in one engine: set by a speak, cleared by a stop, kept by a
// stop that throws, cleared by a speak that throws.
TEST_F(ChineseTtsAndroidTest, SpeakingFlagIsClearedOnlyByStopOrAFailedSpeak) {
    ChineseTtsAndroid tts(bridge);
    bridge->DeliverInit(engine::AndroidTts::SUCCESS);

    tts.Speak("一", std::nullopt);
    EXPECT_TRUE(tts.IsSpeaking()) << "nothing tells the engine that speech ended by itself";
    tts.Stop();
    EXPECT_FALSE(tts.IsSpeaking());
    EXPECT_EQ(bridge->tts->Methods().back(), "stop");

    tts.Speak("二", std::nullopt);
    bridge->tts->stopThrows = true;
    tts.Stop();
    EXPECT_TRUE(tts.IsSpeaking()) << "a failed stop leaves the flag";
    EXPECT_TRUE(log.Lines().empty()) << "and is not logged: " << log.All();

    bridge->tts->speakThrows = true;
    // The flag is still up from the failed stop, so finding it down afterwards shows that the
    // failed speak cleared it.
    tts.Speak("三", std::nullopt);
    EXPECT_FALSE(tts.IsSpeaking());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "[TTS Android] Speak failed: service died");
}

// Stop is let through as soon as the object exists, unlike Speak and SetRate, which wait for a
// successful init.
TEST_F(ChineseTtsAndroidTest, StopNeedsOnlyTheObjectNotInit) {
    ChineseTtsAndroid tts(bridge);
    tts.Stop();
    EXPECT_EQ(bridge->tts->Methods(), (std::vector<std::string>{"stop"}));
}

// The report is delivered to a listener whose engine has been destroyed. It must still run to its
// end, sending both calls, without touching the engine.
TEST_F(ChineseTtsAndroidTest, InitArrivingAfterTheEngineIsGoneIsHarmless) {
    auto tts = std::make_unique<ChineseTtsAndroid>(bridge);
    tts.reset();
    bridge->DeliverInit(engine::AndroidTts::SUCCESS); // the listener's state outlives the engine
    EXPECT_EQ(bridge->tts->Methods(), (std::vector<std::string>{"setLanguage", "setSpeechRate"}));
}

TEST_F(ChineseTtsAndroidTest, InitUsesTheObjectItIsGivenEvenBeforeCreationHasReturned) {
    // Android may report ready while the creating call is still on its way back; the listener
    // must not depend on the engine having stored the object yet.
    class EagerBridge final : public engine::AndroidBridge {
    public:
        std::shared_ptr<platformtts::FakeAndroidTts> tts = std::make_shared<platformtts::FakeAndroidTts>();
        std::shared_ptr<engine::AndroidTextToSpeech> CreateTextToSpeech(InitListener l) override {
            // Capturing by reference is sound only because the thread is joined before this
            // function returns and its locals go away.
            std::thread service([&] { l(*tts, engine::AndroidTts::SUCCESS); });
            // Waiting here puts the whole init report before the return, so the engine cannot have
            // stored the object when its listener runs.
            service.join();
            return tts;
        }
    };
    auto eager = std::make_shared<EagerBridge>();
    ChineseTtsAndroid tts(eager);
    EXPECT_TRUE(tts.IsInitialized());
    EXPECT_EQ(eager->tts->Methods(), (std::vector<std::string>{"setLanguage", "setSpeechRate"}));
    tts.Speak("好", std::nullopt);
    EXPECT_TRUE(tts.IsSpeaking());
}

} // namespace
