// The speech recogniser end to end: the fake microphone (SDL's disk capture driver fed from a
// file) and the loopback recognition service over real TLS.
#include "Audio/VolcengineAsrManager.h"
#include "Audio/VolcengineProtocol.h"

#include "tests/fakes/FakeAsrService.h"
#include "tests/fakes/NetTestEnv.h"
#include "tests/support/AudioTestEnv.h"
#include "tests/support/EditorFields.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include "engine/audio/Microphone.h"
#include "engine/core/Log.h"
#include "engine/platform/Permission.h"

#include <fstream>
#include <nlohmann/json.hpp>

using namespace engine;
using fakes::AsrReply;

namespace {

// The waits below poll Count(), so an outcome of either kind ends them. Results and errors sit in
// separate lists, so the order between a result and an error is not kept.
struct Outcome {
    std::vector<std::string> results;
    std::vector<std::pair<AsrErrorType, std::string>> errors;
    size_t Count() const { return results.size() + errors.size(); }
};

// The recogniser's own handshake headers, lower case, in the order they arrived.
std::vector<std::string> XApiHeaders(const fakes::FakeAsrService::Seen& seen) {
    std::vector<std::string> ours;
    // The prefix test is case-sensitive, so it relies on the names being stored in lower case.
    // Arrival order is kept because callers compare the whole list, order included.
    for (auto& h : seen.headerNames)
        if (h.rfind("x-api-", 0) == 0) ours.push_back(h);
    return ours;
}

class VolcengineAsrManagerTest : public testsupport::EngineTest {
protected:
    // The fake microphone: two seconds of a steady tone.
    void StartRun() override {
        std::vector<int16_t> samples(32000, 8000);
        // The stream is a temporary that closes at the end of this statement, so all 64000 bytes
        // are on disk before the capture driver is pointed at the file.
        std::ofstream(dir_ / "mic.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size() * 2));
        audiotest::UseDriver("disk", dir_ / "mic.raw");
    }
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::CreateEmptyScene("Map");
        asr_ = GameObject::Create("GameManager")->AddComponent<VolcengineAsrManager>();
        testsupport::SetField(*asr_, "_appKey", "app-key");
        testsupport::SetField(*asr_, "_accessKey", "access-key");
        // These collectors are added before any handler a test adds, so they still record an
        // outcome when a later handler throws.
        asr_->OnResult.Add([this](std::string t) { outcome_.results.push_back(t); });
        asr_->OnError.Add([this](AsrErrorType e, std::string m) { outcome_.errors.emplace_back(e, m); });
    }
    // Records about a quarter of a second, stops, and steps frames until the recogniser answers.
    void RecordAndRecognize() {
        asr_->StartRecording();
        // A failed ASSERT leaves only this helper, not the calling test, so callers check the list
        // sizes again before they index into outcome_.
        ASSERT_TRUE(asr_->IsRecording());
        // 4000 samples at 16 kHz are 0.25 s, or 8000 bytes of 16-bit mono. That is more than one
        // 6400-byte chunk, so a recording is sent as at least two chunks.
        ASSERT_TRUE(audiotest::StepUntil(
            [] { return Microphone::GetPosition(Microphone::devices().front()) >= 4000; }));
        asr_->StopRecordingAndRecognize();
        ASSERT_TRUE(fakes::PumpUntil([this] { return outcome_.Count() > 0; }));
        // The outcome can reach the handlers before the session is over. Waiting for the server
        // keeps one case's session from running into the next script and lets Observed() include
        // the close.
        ASSERT_TRUE(service_.Server().WaitIdle());
        EXPECT_FALSE(asr_->IsProcessing());
    }

    testsupport::TempDir dir_;
    fakes::FakeAsrService service_;
    // The initialiser reads service_.Port(), so service_ must stay declared above env_. Members
    // are destroyed in reverse order, so env_ also goes away before the service it points to.
    fakes::NetTestEnv env_{{{fakes::FakeAsrService::HOST, service_.Port()}}};
    VolcengineAsrManager* asr_ = nullptr;
    Outcome outcome_;
};

TEST_F(VolcengineAsrManagerTest, StreamsTheRecordingAndKeepsTheLastNonEmptyTranscript) {
    struct Case {
        const char* name;
        std::vector<AsrReply> script;
        std::string result;
    };
    // Each reply carries the full text so far, so a newer transcript replaces the older one: "a",
    // "ab", "", "abc" gives "abc", not "aababc". Empty texts are skipped, which is why an empty
    // final still yields "ab". Only the outer spaces are trimmed, and the quotes inside the
    // sentence survive.
    const Case cases[] = {
        {"a, ab, empty, abc final",
         {AsrReply::Partial("a"), AsrReply::Partial("ab"), AsrReply::Partial(""), AsrReply::Final("abc")},
         "abc"},
        {"empty final keeps ab",
         {AsrReply::Partial("a"), AsrReply::Partial("ab"), AsrReply::Final("")},
         "ab"},
        {"trimmed, escapes kept", {AsrReply::Final("  她穿\"蓝色\"的衬衫。 ")}, "她穿\"蓝色\"的衬衫。"},
        {"a final that is not JSON does not stop; the close does",
         {AsrReply::Partial("x"), AsrReply::FinalNotJson("oops"), AsrReply::CloseNow()},
         "x"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outcome must be cleared before recording. A leftover from the previous case would
        // make the wait in RecordAndRecognize return at once.
        outcome_ = {};
        service_.Script(c.script);
        RecordAndRecognize();
        // Comparing the whole list also proves that OnResult fired once, and not for each partial
        // reply.
        ASSERT_EQ(outcome_.results, std::vector<std::string>{c.result});
        EXPECT_TRUE(outcome_.errors.empty());
    }
    auto seen = service_.Observed();
    EXPECT_EQ(seen.target, fakes::FakeAsrService::PATH);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(seen.problems.empty()) << seen.problems.front();
}

TEST_F(VolcengineAsrManagerTest, SendsTheHandshakeHeadersTheRequestAndCorrectlyFramedChunks) {
    service_.Script({AsrReply::Final("好")});
    RecordAndRecognize();
    auto seen = service_.Observed();
    auto ours = XApiHeaders(seen);
    EXPECT_EQ(ours, (std::vector<std::string>{"x-api-app-key", "x-api-access-key", "x-api-resource-id",
                                              "x-api-connect-id"}));
    EXPECT_EQ(seen.handshake.Header("X-Api-App-Key"), "app-key");
    EXPECT_EQ(seen.handshake.Header("X-Api-Resource-Id"), "volc.seedasr.sauc.duration");
    // Only the length of the connect id is checked, not its value.
    EXPECT_EQ(seen.handshake.Header("X-Api-Connect-Id").size(), 36u);
    // This shows that the builder's text arrives unchanged. The text itself is pinned in
    // TheRequestJsonIsExactAndTheKeyCannotBreakIt.
    EXPECT_EQ(seen.requestJson, VolcengineAsrManager::BuildRequestJson("app-key"));
    ASSERT_GE(seen.chunkSizes.size(), 2u);
    // 6400 bytes are 200 ms of 16 kHz 16-bit mono: 16000 × 2 × 0.2. Only the last chunk may be
    // shorter, and it must not be empty. Writing i + 1 < size avoids the unsigned wrap that size -
    // 1 would give on an empty list.
    for (size_t i = 0; i + 1 < seen.chunkSizes.size(); ++i)
        EXPECT_EQ(seen.chunkSizes[i], 6400u);
    EXPECT_GT(seen.chunkSizes.back(), 0u);
    EXPECT_TRUE(seen.problems.empty()) << seen.problems.front();
    // 1000 is WebSocket's normal closure, so the client ended the session itself with a proper
    // close.
    EXPECT_EQ(seen.clientCloseCode, 1000);
}

TEST_F(VolcengineAsrManagerTest, ApiKeyModeSendsOnlyTheApiKey) {
    struct Case {
        std::string apiKey;
        std::vector<std::string> headers;
    };
    // A key made only of spaces, including the ideographic space U+3000, counts as not set, so the
    // app key and access key headers are sent. A real key replaces both of them, while the
    // resource and connect ids go out in either mode.
    const Case cases[] = {
        {"  \u3000", {"x-api-app-key", "x-api-access-key", "x-api-resource-id", "x-api-connect-id"}},
        {"the-api-key", {"x-api-key", "x-api-resource-id", "x-api-connect-id"}},
    };
    for (auto& c : cases) {
        outcome_ = {};
        testsupport::SetField(*asr_, "_apiKey", c.apiKey);
        service_.Script({AsrReply::Final("好")});
        RecordAndRecognize();
        auto seen = service_.Observed();
        auto ours = XApiHeaders(seen);
        EXPECT_EQ(ours, c.headers) << c.apiKey;
        EXPECT_NE(seen.requestJson.find("\"uid\":\"app-key\""),
                  std::string::npos); // uid is the app key either way
    }
}

TEST_F(VolcengineAsrManagerTest, FailuresAndBlankResults) {
    struct Case {
        const char* name;
        std::vector<AsrReply> script;
        std::string error;
    };
    // An error packet wins over a transcript already received: "a" is dropped and only the error
    // is reported. A final that trims to nothing and a close with no transcript end in the same
    // error, whereas a close after "x" gives "x" as a result in the first test.
    const Case cases[] = {
        {"error after transcripts",
         {AsrReply::Partial("a"), AsrReply::Err(45000001, "bad audio")},
         "Speech recognition failed: 火山引擎 ASR 错误 (45000001): bad audio"},
        {"blank transcript", {AsrReply::Final(" \u3000 ")}, "No valid speech recognized"},
        {"close without transcript", {AsrReply::CloseNow()}, "No valid speech recognized"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        outcome_ = {};
        service_.Script(c.script);
        RecordAndRecognize();
        EXPECT_TRUE(outcome_.results.empty());
        ASSERT_EQ(outcome_.errors.size(), 1u);
        EXPECT_EQ(outcome_.errors[0].first, AsrErrorType::RecognitionFailed);
        EXPECT_EQ(outcome_.errors[0].second, c.error);
    }
}

// An error packet that quotes what the recogniser was sent (the app key is also the request's
// uid) must not carry any configured credential into the error text.
TEST_F(VolcengineAsrManagerTest, AnErrorQuotingTheCredentialsDoesNotPutThemInTheErrorText) {
    struct Case {
        const char* name;
        std::string apiKey;
        std::string error;
    };
    // Masking follows the configured fields, not the look of the text. The third key stays
    // readable while _apiKey is empty and becomes *** once it is set. In API key mode the app key
    // and access key are still masked, although their headers are not sent then.
    const Case cases[] = {
        {"app key and access key", "",
         "Speech recognition failed: 火山引擎 ASR 错误 (45000002): uid *** with *** refused, key "
         "vk-asr-51d2e0"},
        {"api key beside the other two", "vk-asr-51d2e0",
         "Speech recognition failed: 火山引擎 ASR 错误 (45000002): uid *** with *** refused, key ***"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        outcome_ = {};
        testsupport::SetField(*asr_, "_apiKey", c.apiKey);
        service_.Script({AsrReply::Err(45000002, "uid app-key with access-key refused, key vk-asr-51d2e0")});
        RecordAndRecognize();
        ASSERT_EQ(outcome_.errors.size(), 1u);
        EXPECT_EQ(outcome_.errors[0].second, c.error);
    }
}

TEST_F(VolcengineAsrManagerTest, TheReceiveLimitAfterATranscriptGivesThatTranscript) {
    // Silent() leaves the session without a final reply, so only the recogniser's own time limit
    // can end it.
    service_.Script({AsrReply::Partial("你好"), AsrReply::Silent()});
    asr_->StartRecording();
    ASSERT_TRUE(
        audiotest::StepUntil([] { return Microphone::GetPosition(Microphone::devices().front()) >= 4000; }));
    asr_->StopRecordingAndRecognize();
    // Let the transcript arrive, then run the game clock past 30 s in big steps.
    ASSERT_TRUE(fakes::PumpUntil(
        [this] { return service_.Observed().chunkSizes.size() > 0 || outcome_.Count() > 0; }));
    // The first 100 steps add about 1.7 s of game time and the next 100 add 0.5 s each, so 30 s is
    // passed after roughly 57 big steps. The short real sleep gives the network time to deliver,
    // since game time runs far ahead of the wall clock here.
    for (int i = 0; i < 200 && outcome_.Count() == 0; ++i) {
        Application::Step(i < 100 ? 1.0f / 60 : 0.5f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(outcome_.results, std::vector<std::string>{"你好"});
    EXPECT_FALSE(asr_->IsProcessing());
}

TEST_F(VolcengineAsrManagerTest, NoMicrophoneOrNoPermissionFailsInsideStartRecording) {
    audiotest::UseDriver("dummy");
    asr_->StartRecording();
    // No frame is stepped between the call and this check, so the error must be raised inside
    // StartRecording itself.
    ASSERT_EQ(outcome_.errors.size(), 1u);
    EXPECT_EQ(outcome_.errors[0],
              std::make_pair(AsrErrorType::NoMicDevice, std::string("No microphone detected")));
    // The dummy driver is still active, so both failures now apply. Getting MicPermissionDenied
    // shows that permission is checked before the device.
    Permission::SetDeniedForTests(Permission::MICROPHONE, true);
    asr_->StartRecording();
    ASSERT_EQ(outcome_.errors.size(), 2u);
    EXPECT_EQ(outcome_.errors[1], std::make_pair(AsrErrorType::MicPermissionDenied,
                                                 std::string("Microphone permission not granted")));
    EXPECT_FALSE(asr_->IsRecording());
    asr_->StopRecordingAndRecognize(); // nothing recording: nothing happens
    EXPECT_EQ(outcome_.Count(), 2u);
}

TEST_F(VolcengineAsrManagerTest, StartRecordingFromAnOnResultHandlerIsIgnored) {
    // Starts as true so that the check below also fails if the handler never ran.
    bool wasRecordingInHandler = true;
    asr_->OnResult.Add([this, &wasRecordingInHandler](std::string) {
        asr_->StartRecording();
        wasRecordingInHandler = asr_->IsRecording();
    });
    service_.Script({AsrReply::Final("好")});
    RecordAndRecognize();
    EXPECT_FALSE(wasRecordingInHandler);
    EXPECT_FALSE(asr_->IsRecording());
    asr_->StartRecording(); // after the handler has returned it works
    EXPECT_TRUE(asr_->IsRecording());
    asr_->CancelRecording();
    EXPECT_FALSE(asr_->IsRecording());
}

// A handler that throws never leaves the recogniser processing: the throw is logged under the
// recogniser's tag, the handlers after it still hear the outcome, and the next recording starts.
TEST_F(VolcengineAsrManagerTest, AThrowingHandlerNeverLeavesTheRecogniserProcessing) {
    struct Case {
        const char* name;
        std::vector<AsrReply> script;
        bool resultThrows;
        std::vector<std::string> errors; // as the handlers after the throwing ones hear them
    };
    const Case cases[] = {
        {"error packet",
         {AsrReply::Err(45000001, "bad audio")},
         false,
         {"Speech recognition failed: 火山引擎 ASR 错误 (45000001): bad audio"}},
        {"throwing result handler",
         {AsrReply::Final("好")},
         true,
         {"Speech recognition failed: result handler broke"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new component without SetUp's collectors, so outcome_ stays empty here
        // and the wait has to watch "later" instead.
        Reset();
        SceneManager::CreateEmptyScene("Map");
        asr_ = GameObject::Create("GameManager")->AddComponent<VolcengineAsrManager>();
        testsupport::SetField(*asr_, "_appKey", "app-key");
        testsupport::SetField(*asr_, "_accessKey", "access-key");
        // The exception from a result handler is turned into a recognition error carrying its
        // text, so this case reaches the OnError handlers too.
        if (c.resultThrows)
            asr_->OnResult.Add([](std::string) { throw std::runtime_error("result handler broke"); });
        asr_->OnError.Add([](AsrErrorType, std::string) { throw std::runtime_error("error handler broke"); });
        std::vector<std::string> later;
        // Added after the throwing handler on purpose: it hears the error only if the throw does
        // not cut the handler chain short.
        asr_->OnError.Add([&later](AsrErrorType, std::string m) { later.push_back(std::move(m)); });
        LogCapture log;
        service_.Script(c.script);
        asr_->StartRecording();
        ASSERT_TRUE(audiotest::StepUntil(
            [] { return Microphone::GetPosition(Microphone::devices().front()) >= 4000; }));
        asr_->StopRecordingAndRecognize();
        ASSERT_TRUE(fakes::PumpUntil([&] { return !later.empty(); }, std::chrono::seconds(10)));
        EXPECT_FALSE(asr_->IsProcessing());
        EXPECT_EQ(later, c.errors);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[ASR] OnError handler threw: error handler broke"))
            << log.All();
        // The old session must be over before the next recording starts. That recording only
        // proves the recogniser is usable again, so it is cancelled without a recognition.
        ASSERT_TRUE(service_.Server().WaitIdle());
        asr_->StartRecording();
        EXPECT_TRUE(asr_->IsRecording());
        asr_->CancelRecording();
    }
}

// Failures raised inside StartRecording and StopRecordingAndRecognize stay in the log.
TEST_F(VolcengineAsrManagerTest, AThrowingErrorHandlerOfAnEarlyFailureDoesNotEscape) {
    asr_->OnError.Add([](AsrErrorType, std::string) { throw std::runtime_error("early handler broke"); });
    LogCapture log;
    audiotest::UseDriver("dummy");
    EXPECT_NO_THROW(asr_->StartRecording());
    // SetUp's collector holds exactly one error, so the throw did not raise a second one.
    EXPECT_EQ(outcome_.errors.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[ASR] OnError handler threw: early handler broke"))
        << log.All();
}

TEST_F(VolcengineAsrManagerTest, DestroyingTheRecogniserMidRecognitionEndsItSafely) {
    service_.Script({AsrReply::Partial("半句"), AsrReply::Silent()});
    asr_->StartRecording();
    ASSERT_TRUE(
        audiotest::StepUntil([] { return Microphone::GetPosition(Microphone::devices().front()) >= 4000; }));
    asr_->StopRecordingAndRecognize();
    // Waiting for a session makes sure the component is destroyed with its recognition under way,
    // not before it has connected.
    ASSERT_TRUE(fakes::PumpUntil([this] { return service_.Server().SessionCount() > 0; }));
    // asr_ must not be used after this; the checks below look only at outcome_, which belongs to
    // the fixture.
    GameObject::Destroy(&asr_->gameObject());
    // The recognition in flight outlives its component's memory; its event still comes, once.
    ASSERT_TRUE(fakes::PumpUntil([this] { return outcome_.Count() > 0; }));
    // The extra frames give a second, unwanted event the chance to show up before the count is
    // checked.
    Frames(10);
    EXPECT_EQ(outcome_.Count(), 1u);
}

TEST(VolcengineAsrManagerWavTest, OneSecondMakesA32044ByteWavAndFiveFrames) {
    auto clip = AudioClip::Create("one second", std::vector<float>(16000, 0.25f), 1, 16000);
    auto wav = VolcengineAsrManager::AudioClipToWav(*clip, 16000);
    // 44 header bytes plus 16000 samples of 2 bytes make 32044. The 32000 bytes of PCM then cut
    // into five chunks of 6400.
    ASSERT_EQ(wav.size(), 32044u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    auto chunks = VolcengineProtocol::ChunkPcmAudio(VolcengineProtocol::ExtractPcmFromWav(wav), 200);
    EXPECT_EQ(chunks.size(), 5u);
    // 0.25 × 32767 truncates to 8191; values beyond ±1 clamp; a position of 0 takes the whole clip.
    EXPECT_EQ(wav[44] | (wav[45] << 8), 8191);
    auto loud = AudioClip::Create("loud", {2.0f, -3.0f}, 1, 16000);
    auto w2 = VolcengineAsrManager::AudioClipToWav(*loud, 0);
    ASSERT_EQ(w2.size(), 48u);
    // The two bytes combine into a non-negative int, so the cast is needed to get the sign back:
    // -32767 would otherwise read as 32769. Clamping to -1 before scaling by 32767 is why the low
    // end is -32767 and not -32768.
    EXPECT_EQ(static_cast<int16_t>(w2[44] | (w2[45] << 8)), 32767);
    EXPECT_EQ(static_cast<int16_t>(w2[46] | (w2[47] << 8)), -32767);
}

TEST(VolcengineAsrManagerRequestTest, TheRequestJsonIsExactAndTheKeyCannotBreakIt) {
    // This is a text comparison, so the order of the fields matters as well as their values.
    EXPECT_EQ(
        VolcengineAsrManager::BuildRequestJson("k1"),
        R"({"user":{"uid":"k1"},"audio":{"format":"pcm","codec":"raw","rate":16000,"bits":16,"channel":1,)"
        R"("language":"zh-CN"},"request":{"model_name":"bigmodel","enable_itn":true,"enable_punc":true,)"
        R"("enable_ddc":true,"show_utterances":false,"result_type":"full"}})");
    // Pasted in unescaped, this key would end the uid string, close "user" and open a top-level
    // "x". Escaped, it comes back from the parser unchanged.
    auto json = nlohmann::json::parse(VolcengineAsrManager::BuildRequestJson("a\"},\"x\":{\"y"));
    EXPECT_EQ(json["user"]["uid"], "a\"},\"x\":{\"y");
    EXPECT_FALSE(json.contains("x"));
}

} // namespace
