// The cloud text-to-speech client end to end against a loopback fake of the service over real
// TLS: the request it sends, and how each kind of end shows in events, logs and IsSpeaking.
#include "tests/Scripts/Audio/TtsTestEnv.h"

#include "tests/fakes/Gate.h"

using namespace engine;
using namespace ttstest;

namespace {

using VolcengineTtsTest = TtsTest;

// Has no "语音合成失败: " prefix: the refusals raised inside Speak carry their bare text, while failures
// of a request that was accepted carry the prefix.
const std::string CREDENTIALS_MISSING =
    "缺少火山引擎凭证：请在 Inspector 中配置 AppKey + AccessKey 或 ApiKey";

// Our headers among whatever curl adds (Host, Accept, Content-Length), in the order sent.
std::vector<std::string> OurHeaders(const fakes::FakeHttpRequest& r) {
    // The filter matches lower case only, so it relies on HeaderNames giving lower-case names; the
    // expected lists are written that way too.
    std::vector<std::string> names;
    for (auto& n : r.HeaderNames())
        if (n == "content-type" || n.starts_with("x-api-")) names.push_back(n);
    return names;
}

TEST_F(VolcengineTtsTest, SendsTheBodyAndHeadersInBothCredentialModes) {
    struct Case {
        const char* name;
        std::string fields;
        // Compared as a whole list, so it also proves absence: with an api key, neither the app id
        // nor the access key may be sent.
        std::vector<std::string> headers;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const std::vector<Case> cases = {
        {"app id and access key",
         R"("_appKey": {"env": "TESSARYN_TTS_APP_ID"}, "_accessKey": {"env": "TESSARYN_TTS_ACCESS_KEY"})",
         {"content-type", "x-api-resource-id", "x-api-request-id", "x-api-app-id", "x-api-access-key"},
         {{"X-Api-App-Id", APP_ID}, {"X-Api-Access-Key", ACCESS_KEY}}},
        {"api key wins whatever the other two hold",
         R"("_appKey": {"env": "TESSARYN_TTS_APP_ID"}, "_accessKey": {"env": "TESSARYN_TTS_ACCESS_KEY"},
            "_apiKey": {"env": "TESSARYN_TTS_API_KEY"})",
         {"content-type", "x-api-resource-id", "x-api-request-id", "x-api-key"},
         {{"X-Api-Key", API_KEY}}},
    };
    // Set once for both cases, so it has to outlast the Reset at the start of each.
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        seen = {};
        auto* tts = MakeClient(c.fields);
        log.Clear();
        tts->Speak("他说\"你好\"\\\t再见\n\r\f。", source, "");
        // Waiting for an error as well ends the wait at once on a failure, and the next line then
        // prints its text.
        ASSERT_TRUE(PumpUntil([&] { return seen.ready == 1 || !seen.errors.empty(); }));
        ASSERT_TRUE(seen.errors.empty()) << seen.errors[0];

        // The server keeps the requests of earlier cases, so this case's own is the last one.
        auto req = server.Requests().back();
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.target, "/api/v3/tts/unidirectional/sse");
        // The five escapes; the form feed goes raw; the voice as given; the rate a bare number.
        EXPECT_EQ(req.body,
                  "{\"user\":{\"uid\":\"tessaryn\"},\"req_params\":{\"text\":"
                  "\"他说\\\"你好\\\"\\\\\\t再见\\n\\r\f。\","
                  "\"speaker\":\"zh_female_shuangkuaisisi_uranus_bigtts\",\"audio_params\":{\"format\":"
                  "\"mp3\",\"sample_rate\":24000,\"speech_rate\":-8,\"loudness_rate\":0}}}");
        EXPECT_EQ(OurHeaders(req), c.headers);
        EXPECT_EQ(req.Header("Content-Type"), "application/json");
        EXPECT_EQ(req.Header("X-Api-Resource-Id"), "seed-tts-2.0");
        std::string id = req.Header("X-Api-Request-Id");
        // 36 characters are 32 hex digits and 4 hyphens in groups of 8-4-4-4-12, which puts the
        // hyphens at indexes 8, 13, 18 and 23. The digits must be lower case.
        ASSERT_EQ(id.size(), 36u);
        for (size_t i = 0; i < id.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23)
                EXPECT_EQ(id[i], '-');
            else
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::isupper(id[i])) << id;
        }
        for (auto& [name, value] : c.values)
            EXPECT_EQ(req.Header(name), value);
        // The length of the expected header list tells the modes apart: four names with an api
        // key, five with the pair. A header added to either list has to be reflected here.
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.headers.size() == 4
                                                     ? "[VolcengineTts] Auth mode: ApiKey"
                                                     : "[VolcengineTts] Auth mode: AppKey + AccessKey"));
    }
}

TEST_F(VolcengineTtsTest, GivenVoiceAndRateAreSentAsGiven) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    auto* tts = MakeClient();
    tts->SetSpeechRate(35); // stored unclamped
    // A voice given here takes the place of the default speaker, which the empty third argument
    // selects in the other tests.
    tts->Speak("好", source, "zh_male_custom_voice");
    ASSERT_TRUE(PumpUntil([&] { return seen.ready == 1; }));
    const auto body = server.Requests()[0].body;
    EXPECT_NE(body.find("\"speaker\":\"zh_male_custom_voice\""), std::string::npos) << body;
    // The comma in the searched text matters: without it a rate of 350 would match too.
    EXPECT_NE(body.find("\"speech_rate\":35,"), std::string::npos) << body;
}

TEST_F(VolcengineTtsTest, MissingCredentialsSendNothing) {
    // No credentials, half of the pair, the other half beside a blank api key, and a variable that
    // is not set. A key of blanks or an unset variable must count as absent, or the client would
    // choose the api key mode and send a request.
    for (const char* fields : {"", R"("_appKey": {"env": "TESSARYN_TTS_APP_ID"})",
                               R"("_accessKey": {"env": "TESSARYN_TTS_ACCESS_KEY"}, "_apiKey": "  ")",
                               R"("_apiKey": {"env": "TESSARYN_TTS_UNSET_NAME"})"}) {
        SCOPED_TRACE(fields);
        Reset();
        seen = {};
        auto* tts = MakeClient(fields);
        log.Clear();
        tts->Speak("你好", source, "");
        // Raised inside Speak, before it returns.
        ASSERT_EQ(seen.errors, std::vector<std::string>{CREDENTIALS_MISSING});
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "[VolcengineTts] Missing credentials"));
        EXPECT_FALSE(tts->IsSpeaking());
        // Thirty more frames give a second, delayed event the chance to show; the total must stay
        // at the one error already seen.
        Frames(30);
        EXPECT_EQ(seen.Total(), 1);
    }
    // Checked after the loop, so it covers all four clients at once.
    EXPECT_EQ(server.RequestCount(), 0);
}

// A key pasted with its line break must not become a second header, nor show in the error.
TEST_F(VolcengineTtsTest, AKeyWithALineBreakFailsWithoutSendingOrShowingIt) {
    const std::string key = "vk-broken-4f1c\r\nX-Injected: 1";
    // The default client takes its api key from this variable, so the broken value has to be in
    // place before the client is made.
    setenv("TESSARYN_TTS_API_KEY", key.c_str(), 1);
    auto* tts = MakeClient();
    tts->Speak("你好", source, "");
    ASSERT_TRUE(PumpUntil([&] { return !tts->IsSpeaking(); }));
    ASSERT_EQ(seen.errors.size(), 1u);
    // The prefix shows that this key passes the check for missing credentials and fails later, as
    // a request that was already accepted.
    EXPECT_TRUE(seen.errors[0].starts_with("语音合成失败: ")) << seen.errors[0];
    // Searching for the first part of the key alone also catches a text that was cut at the line
    // break.
    EXPECT_EQ(seen.errors[0].find("vk-broken"), std::string::npos) << seen.errors[0];
    EXPECT_EQ(log.All().find("vk-broken"), std::string::npos);
    EXPECT_EQ(server.RequestCount(), 0);
}

// A service that quotes the credentials it was sent, in an error status or in an error event of
// a 200 reply, must not put any of them into the error text that the facade logs and the test
// screen shows; neither may one that quotes a configured credential it was not sent.
TEST_F(VolcengineTtsTest, AServerEchoingTheCredentialsDoesNotPutThemInTheErrorText) {
    const std::string bothModes = R"("_appKey": {"env": "TESSARYN_TTS_APP_ID"},
                                     "_accessKey": {"env": "TESSARYN_TTS_ACCESS_KEY"})";
    struct Case {
        const char* name;
        std::string fields;
        // Chooses the text to speak. The handler below cannot see the case, so it finds "事件" in
        // the request body and answers with an event, and otherwise with a 401.
        bool inEvent;
        std::string error;
    };
    // Each error is compared whole. An empty value such as "app=" shows that the header was not
    // sent, while *** shows a value that was sent or configured and then masked. In the first row
    // the app id stays unsent because the key wins, yet the account's copy of it must still be
    // masked.
    const Case cases[] = {
        {"api key beside an app id, error status",
         R"("_apiKey": {"env": "TESSARYN_TTS_API_KEY"}, "_appKey": {"env": "TESSARYN_TTS_APP_ID"})", false,
         "语音合成失败: TTS 请求失败 (401): rejected key=*** app= access= account=***"},
        {"app id and access key, error status", bothModes, false,
         "语音合成失败: TTS 请求失败 (401): rejected key= app=*** access=*** account=***"},
        {"api key beside the other two, error event",
         bothModes + R"(, "_apiKey": {"env": "TESSARYN_TTS_API_KEY"})", true,
         "语音合成失败: code=45000010 rejected key=*** app= access= account=***"},
    };
    server.Handle([](fakes::FakeHttpExchange& ex) {
        const auto& r = ex.Request();
        // The account's app id is quoted whether it was sent or looked up from the key.
        const std::string quoted = "rejected key=" + r.Header("X-Api-Key") +
                                   " app=" + r.Header("X-Api-App-Id") +
                                   " access=" + r.Header("X-Api-Access-Key") + " account=" + APP_ID;
        if (r.body.find("事件") == std::string::npos) return ex.Respond(401, quoted);
        ex.StartStream(200, {{"Content-Type", "text/event-stream"}});
        // The quoted text goes into the JSON unescaped, so the test credentials must hold no quote
        // or backslash.
        ex.SendEvent(R"({"code":45000010,"message":")" + quoted + R"(","data":""})");
        ex.EndStream();
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        seen = {};
        auto* tts = MakeClient(c.fields);
        tts->Speak(c.inEvent ? "事件" : "你好", source, "");
        ASSERT_TRUE(PumpUntil([&] { return !tts->IsSpeaking(); }));
        EXPECT_EQ(seen.errors, std::vector<std::string>{c.error});
    }
}

// The kinds of end of one request, each seen through the events, the log and IsSpeaking.
TEST_F(VolcengineTtsTest, PlaybackOutcomes) {
    struct Case {
        const char* name;
        std::string text;
        // A null reply marks text that Speak must refuse: no request is sent and IsSpeaking is
        // false as soon as Speak returns.
        std::function<void(fakes::FakeHttpExchange&)> reply;
        bool cacheBroken;
        std::vector<std::string> errors;
        int ready, finished;
        std::string logLine; // "" for none of the client's own
        // Looked at only when logLine is not empty; the Info in the other rows is a filler.
        LogLevel level;
    };
    // Bytes that arrive intact but do not load as a clip. That row expects an error line in the
    // log and no event, so a listener learns of this end only through IsSpeaking.
    auto junk = std::vector<std::uint8_t>(3000, 0x5a);
    const std::vector<Case> cases = {
        {"finished", "你好", [this](auto& ex) { ServeMp3(ex, tone); }, false, {}, 1, 1, "", LogLevel::Info},
        {"blank text",
         " \t\n",
         nullptr,
         false,
         {"合成文本为空"},
         0,
         0,
         "[VolcengineTts] Speak called with empty text",
         LogLevel::Warning},
        {"full-width blank text",
         "\u3000\u3000",
         nullptr,
         false,
         {"合成文本为空"},
         0,
         0,
         "[VolcengineTts] Speak called with empty text",
         LogLevel::Warning},
        {"transfer failed",
         "你好",
         [](auto& ex) { ex.Respond(500, "server exploded"); },
         false,
         {"语音合成失败: TTS 请求失败 (500): server exploded"},
         0,
         0,
         "",
         LogLevel::Info},
        {"connection cut",
         "你好",
         [](auto& ex) { ex.Drop(); },
         false,
         {"语音合成失败: TTS 请求失败 (0): "},
         0,
         0,
         "",
         LogLevel::Info},
        {"reply without audio",
         "你好",
         [](auto& ex) {
             // The status is 200, so the transfer itself succeeds and the failure has to come from
             // reading the event. Its message holds "resource not granted" within a longer text
             // and still gets the fixed wording.
             ex.StartStream(200);
             ex.SendEvent(R"({"code":45000000,"message":"resource not granted for seed-tts-2.0","data":""})");
             ex.EndStream();
         },
         false,
         {"语音合成失败: 火山语音合成服务未开通，请前往控制台开通「豆包语音合成大模型」后重试"},
         0,
         0,
         "",
         LogLevel::Info},
        {"clip not loadable",
         "你好",
         [junk](auto& ex) { ServeMp3(ex, junk); },
         false,
         {},
         0,
         0,
         "[VolcengineTts] LoadMp3ClipAsync returned null clip",
         LogLevel::Error},
        {"temporary file not written",
         "你好",
         [this](auto& ex) { ServeMp3(ex, tone); },
         true,
         {"语音合成失败: cannot create the cache directory: Not a directory"},
         0,
         0,
         "",
         LogLevel::Info},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        seen = {};
        // Refused rows get a 404 handler in place of the previous row's, so a request sent by
        // mistake would not be answered with old audio.
        server.Handle(c.reply ? c.reply : [](auto& ex) { ex.Respond(404, ""); });
        auto* tts = MakeClient();
        // A path below /dev/null cannot be created, because /dev/null is not a directory; this
        // gives the exact system text that the row expects. The variable is changed only after the
        // client exists, so the test relies on it being read when the clip is written.
        if (c.cacheBroken) setenv("XDG_CACHE_HOME", "/dev/null/cache", 1);
        log.Clear();
        // The server's count runs on over the rows, so the check below uses the difference.
        int before = server.RequestCount();
        tts->Speak(c.text, source, "");
        EXPECT_EQ(tts->IsSpeaking(), c.reply != nullptr);
        // Every request ends in one of these ways; the clip's finish comes 1.7 s after its start.
        ASSERT_TRUE(PumpUntil([&] { return !tts->IsSpeaking(); }));
        // Put back before the checks and the next row, which needs a cache directory that works.
        setenv("XDG_CACHE_HOME", cache_.Path().c_str(), 1);
        Frames(10);
        EXPECT_EQ(seen.errors, c.errors);
        EXPECT_EQ(seen.ready, c.ready);
        EXPECT_EQ(seen.finished, c.finished);
        EXPECT_EQ(server.RequestCount() - before, c.reply ? 1 : 0);
        if (!c.logLine.empty()) EXPECT_TRUE(log.Contains(c.level, c.logLine)) << log.All();
        // Counts the client's own lines, to show that nothing was logged beyond the expected one.
        // The Auth mode line is left out because it belongs to a normal request and is not a sign
        // of how it ended.
        int own = 0;
        for (auto& l : log.Lines())
            if (l.text.starts_with("[VolcengineTts]") && !l.text.starts_with("[VolcengineTts] Auth mode"))
                ++own;
        EXPECT_EQ(own, c.logLine.empty() ? 0 : 1) << log.All();
    }
}

TEST_F(VolcengineTtsTest, AClipOfOnePointFiveSecondsFinishes1700MsAfterItStarted) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    auto* tts = MakeClient();
    tts->Speak("你好", source, "");
    ASSERT_TRUE(PumpUntil([&] { return seen.ready == 1; }));
    ASSERT_EQ(seen.clip->samples(), 36000u); // exactly 1.5 s at 24 kHz
    EXPECT_TRUE(source->isPlaying());
    // The source plays the very object handed to the ready event, not a second copy of the clip.
    EXPECT_EQ(source->clip, seen.clip);
    EXPECT_TRUE(tts->IsSpeaking());
    // 108 steps of 1/64 s are 1.6875 s, the 109th reaches 1.703125 s.
    Frames(108, STEP);
    EXPECT_EQ(seen.finished, 0);
    EXPECT_FALSE(source->isPlaying()); // the clip itself ended at 1.5 s
    Frames(1, STEP);
    EXPECT_EQ(seen.finished, 1);
    // 1/64 is a power of two and so exact in binary; adding up 109 steps brings in no rounding
    // that could move the finish to a neighbouring frame.
    EXPECT_DOUBLE_EQ(seen.finishedAt - seen.readyAt, 109 * STEP);
    EXPECT_FALSE(tts->IsSpeaking());
    EXPECT_TRUE(seen.errors.empty());
}

TEST_F(VolcengineTtsTest, TwoSpeaksInARowPlayOnlyTheSecond) {
    // Holds back the first reply until the second clip plays, so that the old result arrives while
    // the client is busy with a newer request.
    fakes::Gate firstMayAnswer;
    server.Handle([&](fakes::FakeHttpExchange& ex) {
        // Told apart by text and not by arrival, since two transfers started together may reach
        // the server in either order. The two clips differ in length, so the sample count below
        // shows whose clip it is.
        if (ex.Request().body.find("第一") != std::string::npos) {
            ex.WaitFor(firstMayAnswer);
            ServeMp3(ex, speech);
        } else {
            ServeMp3(ex, tone);
        }
    });
    auto* tts = MakeClient();
    tts->Speak("第一句", source, "");
    tts->Speak("第二句", source, "");
    ASSERT_TRUE(PumpUntil([&] { return seen.ready == 1; }));
    EXPECT_EQ(seen.clip->samples(), 36000u); // the second request's clip
    firstMayAnswer.Open();
    // The first transfer completes in the background and ends silently.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 2 && HttpClient::ActiveTransfers() == 0; }));
    // A few frames let the late result reach the main thread. It must neither replace the clip nor
    // clear the speaking state, which now belongs to the second request.
    Frames(5);
    EXPECT_TRUE(tts->IsSpeaking());
    EXPECT_EQ(source->clip, seen.clip);
    ASSERT_TRUE(PumpUntil([&] { return !tts->IsSpeaking(); }));
    EXPECT_EQ(seen.ready, 1);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_TRUE(seen.errors.empty());
}

TEST_F(VolcengineTtsTest, ANewSpeakEndsAPlayingOneSilentlyButItsClipSoundsUntilTheNewStarts) {
    fakes::Gate secondMayAnswer;
    server.Handle([&](fakes::FakeHttpExchange& ex) {
        if (ex.Request().body.find("第二") != std::string::npos) ex.WaitFor(secondMayAnswer);
        // Both requests get the same sound, which has to outlast the 60 frames run below, or the
        // source would fall silent by itself.
        ServeMp3(ex, speech);
    });
    auto* tts = MakeClient();
    tts->Speak("第一句", source, "");
    ASSERT_TRUE(PumpUntil([&] { return seen.ready == 1; }));
    // Keeping this pointer holds the first clip alive, so its address cannot be reused and the
    // comparison of the two clips below is meaningful.
    auto first = seen.clip;
    tts->Speak("第二句", source, "");
    Frames(60);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, first);
    secondMayAnswer.Open();
    ASSERT_TRUE(PumpUntil([&] { return seen.ready == 2; }));
    EXPECT_NE(seen.clip, first);
    EXPECT_EQ(source->clip, seen.clip);
    ASSERT_TRUE(PumpUntil([&] { return !tts->IsSpeaking(); }));
    EXPECT_EQ(seen.finished, 1); // the first one's finish never came
    EXPECT_TRUE(seen.errors.empty());
}

TEST_F(VolcengineTtsTest, RefusedRequestsCancelNothing) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    auto* tts = MakeClient();
    tts->Speak("你好", source, "");
    // Comes while the first request is under way. The blank text is refused with an error before
    // anything is cancelled, so the first one still starts and finishes.
    tts->Speak("   ", source, "");
    EXPECT_TRUE(tts->IsSpeaking());
    ASSERT_TRUE(PumpUntil([&] { return !tts->IsSpeaking(); }));
    EXPECT_EQ(seen.errors, std::vector<std::string>{"合成文本为空"});
    EXPECT_EQ(seen.ready, 1);
    EXPECT_EQ(seen.finished, 1);
}

TEST_F(VolcengineTtsTest, StopDuringSynthesis) {
    fakes::Gate mayAnswer;
    ServeToneAfter(mayAnswer);
    auto* tts = MakeClient();
    tts->Speak("你好", source, "");
    // Waits until the server has the request, so that Stop meets a transfer in progress and not
    // one that has yet to begin.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    tts->Stop(source);
    EXPECT_FALSE(tts->IsSpeaking());
    // Released only after Stop: the reply then comes back to a client that no longer wants it.
    mayAnswer.Open();
    ASSERT_TRUE(PumpUntil([&] { return HttpClient::ActiveTransfers() == 0; }));
    // 200 steps are 3.125 s, longer than the 1.7 s from the clip's start to its finish, so a
    // wrongly started clip would show both events by now.
    Frames(200, STEP);
    EXPECT_EQ(seen.Total(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(VolcengineTtsTest, StopDuringPlayback) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    auto* tts = MakeClient();
    tts->Speak("你好", source, "");
    ASSERT_TRUE(PumpUntil([&] { return seen.ready == 1; }));
    // 10 steps are about 0.16 s, well inside the 1.5 s clip, so Stop is what silences the source.
    Frames(10, STEP);
    tts->Stop(source);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(tts->IsSpeaking());
    Frames(200, STEP);
    EXPECT_EQ(seen.finished, 0);
    EXPECT_TRUE(seen.errors.empty());
    EXPECT_EQ(MainThread::PendingCount(), 0); // the finish wait went with the cancel
}

TEST_F(VolcengineTtsTest, AHandlerThatThrowsFailsTheRequestButTheClipPlaysOn) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    auto* tts = MakeClient();
    // The exception's text becomes the error text after the usual prefix, as the expected error
    // below shows.
    tts->OnAudioReady.Add([](std::shared_ptr<AudioClip>) { throw std::runtime_error("handler broke"); });
    tts->Speak("你好", source, "");
    ASSERT_TRUE(PumpUntil([&] { return !tts->IsSpeaking(); }));
    EXPECT_EQ(seen.errors, std::vector<std::string>{"语音合成失败: handler broke"});
    EXPECT_TRUE(source->isPlaying());
    // Runs 3.125 s, past the point where the finish would be due. The request already ended with
    // its error, so the clip plays out with no finish event.
    Frames(200, STEP);
    EXPECT_EQ(seen.finished, 0);
}

// The request's end never waits on a handler returning: with an OnError handler that throws,
// the client still stops speaking, the handlers after it still hear the error, the throw is
// logged under the client's tag, and the next Speak plays.
TEST_F(VolcengineTtsTest, AThrowingErrorHandlerNeverLeavesTheClientSpeaking) {
    struct Case {
        const char* name;
        std::function<void(fakes::FakeHttpExchange&)> reply;
        bool finishThrows;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"500 reply", [](auto& ex) { ex.Respond(500, "server exploded"); }, false,
         "语音合成失败: TTS 请求失败 (500): server exploded"},
        {"throwing finish handler", [this](auto& ex) { ServeMp3(ex, tone); }, true,
         "语音合成失败: finish handler broke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        seen = {};
        server.Handle(c.reply);
        auto* tts = MakeClient();
        // Added ahead of the collecting handler, so that one hears the error only if the remaining
        // handlers are still called after a throw.
        tts->OnError.Add([](std::string) { throw std::runtime_error("error handler broke"); });
        std::vector<std::string> later;
        tts->OnError.Add([&later](std::string m) { later.push_back(std::move(m)); });
        if (c.finishThrows)
            tts->OnPlaybackFinished.Add([] { throw std::runtime_error("finish handler broke"); });
        log.Clear();
        tts->Speak("你好", source, "");
        // Waits for the error and not for IsSpeaking; the next check then runs with no further
        // frame, so the state must already be cleared by the time the error has been raised.
        ASSERT_TRUE(PumpUntil([&] { return !seen.errors.empty(); }));
        EXPECT_FALSE(tts->IsSpeaking());
        EXPECT_EQ(seen.errors, std::vector<std::string>{c.error});
        EXPECT_EQ(later, std::vector<std::string>{c.error});
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "[VolcengineTts] OnError handler threw: error handler broke"))
            << log.All();

        // The first case's handler still answers 500, so a good reply is set to prove that the
        // client can speak again.
        server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
        // Ready is 0 after the 500 reply but 1 in the second case, where the clip started before
        // its finish handler threw; the wait below therefore counts from here.
        const int readyBefore = seen.ready;
        tts->Speak("再说一次", source, "");
        EXPECT_TRUE(tts->IsSpeaking());
        ASSERT_TRUE(PumpUntil([&] { return seen.ready == readyBefore + 1; }));
    }
}

// A refusal raised inside Speak: the handler's throw stays in the log, not in Speak's caller.
TEST_F(VolcengineTtsTest, AThrowingErrorHandlerOfARefusalDoesNotEscapeSpeak) {
    auto* tts = MakeClient("");
    tts->OnError.Add([](std::string) { throw std::runtime_error("refusal handler broke"); });
    log.Clear();
    // Refusals run their handlers on the caller's own stack, so an exception that was not caught
    // would come out of this call.
    EXPECT_NO_THROW(tts->Speak("你好", source, ""));
    // The client has no credentials, yet blank text is refused as well: two refusals, and so two
    // errors heard and two throws logged.
    EXPECT_NO_THROW(tts->Speak(" ", source, ""));
    EXPECT_EQ(seen.errors.size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.All();
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[VolcengineTts] OnError handler threw: refusal handler broke"));
    EXPECT_FALSE(tts->IsSpeaking());
}

TEST_F(VolcengineTtsTest, DestroyedClientEndsItsRequestSilently) {
    fakes::Gate mayAnswer;
    ServeToneAfter(mayAnswer);
    auto* tts = MakeClient();
    tts->Speak("你好", source, "");
    // The request must have reached the server first, or the test would destroy a client with
    // nothing under way.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    // The frame after this lets the destruction take effect. From then on tts must not be used,
    // which is why the rest reads only the recorded events and the transfer count.
    GameObject::Destroy(&tts->gameObject());
    Frames(1);
    mayAnswer.Open();
    // The transfer outlives the client and ends by itself; the frames that follow would deliver
    // its result if anything were still listening.
    ASSERT_TRUE(PumpUntil([&] { return HttpClient::ActiveTransfers() == 0; }));
    Frames(30);
    EXPECT_EQ(seen.Total(), 0);
}

} // namespace
