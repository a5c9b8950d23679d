// The voice test screen in its own scene file: its speech half against the loopback speech
// service (real MP3 audio over real TLS), its recognition half against the loopback recogniser
// with SDL's disk capture driver as the microphone, the microphone check, and the log's cut.
#include "Audio/VoiceTestUI.h"

#include "engine/audio/Microphone.h"
#include "engine/platform/Permission.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Tween.h"
#include "tests/Scripts/Audio/TtsTestEnv.h"
#include "tests/fakes/FakeAsrService.h"
#include "tests/support/AudioTestEnv.h"
#include "tests/support/ScreenTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace screentest;
using fakes::AsrReply;

const std::string SPEAK = "Canvas/TtsArea/SpeakButton", STOP = "Canvas/TtsArea/StopButton";
const std::string TTS_STATUS = "Canvas/TtsArea/Status", TTS_INPUT = "Canvas/TtsArea/Input";
const std::string ASR_START = "Canvas/AsrArea/StartButton", ASR_STOP = "Canvas/AsrArea/StopButton",
                  ASR_CANCEL = "Canvas/AsrArea/CancelButton";
const std::string ASR_STATUS = "Canvas/AsrArea/Status", ASR_RESULT = "Canvas/AsrArea/ResultBox/Result";
const std::string LOG = "Canvas/LogView/Content", MIC_PANEL = "Canvas/MicPermissionPanel";
const std::string NO_MIC = "（无麦克风，ASR 不可用）";

// Loads the scene and runs its first frame. The checks are EXPECT because gtest's ASSERT macros
// return without a value and cannot stand in a function that returns a pointer.
VoiceTestUI* LoadScreen() {
    EXPECT_TRUE(SceneManager::LoadSceneNow("VoiceTestScene"));
    auto* screen = Get<VoiceTestUI>("Canvas");
    EXPECT_NE(screen, nullptr);
    Application::Step(1.0f / 60); // the first frame binds the buttons and checks the microphone
    return screen;
}

std::vector<std::string> LogOf(const VoiceTestUI* screen) {
    return LogLines(screen->LogText());
}

// ---- the speech half ----

class VoiceTestUISpeechTest : public ttstest::TtsTest {
protected:
    // Fetches the three pointers anew for each loaded scene; those from an earlier Load must not
    // be used once another scene has replaced it.
    void Load() {
        screen = LoadScreen();
        tts = Get<VolcengineTtsManager>("VoiceServices");
        speechSource = Get<AudioSource>("VoiceServices");
    }
    // Goes through the input field and the button rather than the client, so the screen's own
    // trimming, logging and state changes are under test.
    void Speak(const std::string& text) {
        Get<InputField>(TTS_INPUT)->SetText(text);
        Press(SPEAK);
    }
    // Speaking and Ready each check both buttons. They are not each other's negation: with both
    // buttons enabled, or both disabled, the two are false.
    bool Speaking() const { return !Interactable(SPEAK) && Interactable(STOP); }
    bool Ready() const { return Interactable(SPEAK) && !Interactable(STOP); }

    VoiceTestUI* screen = nullptr;
    VolcengineTtsManager* tts = nullptr;
    AudioSource* speechSource = nullptr;
};

// Having no microphone and having no permission are different cases. Here the permission is
// granted, so the request count stays 0 and only the recognition half is disabled.
TEST_F(VoiceTestUISpeechTest, StartsReadyAndWithoutAMicrophoneSaysSoWithoutAsking) {
    Load(); // the dummy audio driver lists no microphone; the permission is granted
    EXPECT_EQ(LabelText(TTS_STATUS), "就绪");
    EXPECT_TRUE(Ready());
    EXPECT_EQ(LabelText(ASR_STATUS), NO_MIC);
    EXPECT_FALSE(Interactable(ASR_START));
    EXPECT_FALSE(Interactable(ASR_STOP));
    EXPECT_FALSE(Interactable(ASR_CANCEL));
    EXPECT_EQ(LabelText(ASR_RESULT), "");
    EXPECT_EQ(Permission::RequestCount(Permission::MICROPHONE), 0);
    EXPECT_FALSE(Find(MIC_PANEL)->activeSelf());
    EXPECT_EQ(screen->LogText(), "");
}

// Follows one request from button press to finished playback. The text is trimmed before it is
// logged and sent, and the 1.5 s in the log agrees with the clip: 36000 samples at 24000 per
// second.
TEST_F(VoiceTestUISpeechTest, SpeaksTheTrimmedTextAndComesBackWhenPlaybackFinishes) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ttstest::ServeMp3(ex, tone); });
    Load();
    Speak("  你好，世界 \n");
    EXPECT_TRUE(Speaking());
    EXPECT_EQ(LabelText(TTS_STATUS), "合成中...");
    EXPECT_EQ(LogOf(screen), std::vector<std::string>{"TTS: 合成 \"你好，世界\"..."});
    ASSERT_TRUE(PumpUntil([] { return LabelText(TTS_STATUS) == "播放完成"; }));
    EXPECT_TRUE(Ready());
    EXPECT_EQ(LogOf(screen), (std::vector<std::string>{"TTS: 合成 \"你好，世界\"...",
                                                       "TTS: 音频就绪, 时长=1.5s", "TTS: 播放完成"}));
    EXPECT_EQ(LabelText(LOG), screen->LogText());
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_NE(server.Requests()[0].body.find("你好，世界"), std::string::npos);
    ASSERT_TRUE(speechSource->clip);
    EXPECT_EQ(speechSource->clip->samples(), 36000u) << "played on the screen's audio source";
}

TEST_F(VoiceTestUISpeechTest, TheClipLengthIsLoggedWithOneDecimal) {
    Load();
    struct Case {
        size_t samples;
        const char* logged;
    };
    const Case cases[] = {{36000, "1.5"}, {30000, "1.3"}, {29999, "1.2"}, {71040, "3.0"}, {0, "0.0"}};
    for (auto& c : cases) {
        screen->OnTtsAudioReady(AudioClip::Create("speech", std::vector<float>(c.samples, 0.0f), 1, 24000));
        EXPECT_EQ(LogOf(screen).back(), std::string("TTS: 音频就绪, 时长=") + c.logged + "s") << c.samples;
    }
    // A null clip must be logged as length zero rather than dereferenced.
    screen->OnTtsAudioReady(nullptr);
    EXPECT_EQ(LogOf(screen).back(), "TTS: 音频就绪, 时长=0.0s");
}

TEST_F(VoiceTestUISpeechTest, EmptyInputOnlyLogs) {
    Load();
    // U+3000 is the full-width space of Chinese text; it has to be trimmed like the ASCII blanks
    // for this input to count as empty.
    Speak(" \u3000\t");
    Frames(3);
    EXPECT_EQ(LogOf(screen), std::vector<std::string>{"TTS: 请输入要合成的文本"});
    EXPECT_EQ(LabelText(TTS_STATUS), "就绪");
    EXPECT_TRUE(Ready());
    EXPECT_EQ(server.RequestCount(), 0);
}

// Each failure must end in the same state: status set to error, the speak button usable again, and
// exactly two log lines, the start first. That order matters most in the first case, where the
// error is raised while the button press is still being handled.
TEST_F(VoiceTestUISpeechTest, TheClientsErrorsShowAsErrorAndFreeTheButtons) {
    struct Case {
        const char* name;
        bool credentials;
        std::function<void(fakes::FakeHttpExchange&)> reply;
        std::string error;
    };
    const Case cases[] = {
        {"missing credentials, raised inside Speak", false, nullptr,
         "缺少火山引擎凭证：请在 Inspector 中配置 AppKey + AccessKey 或 ApiKey"},
        {"HTTP error", true, [](auto& ex) { ex.Respond(500, "server exploded"); },
         "语音合成失败: TTS 请求失败 (500): server exploded"},
        {"connection cut", true, [](auto& ex) { ex.Drop(); }, "语音合成失败: TTS 请求失败 (0): "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the variables before Load, so the scene is read without credentials.
        for (const char* v : {"TESSARYN_TTS_API_KEY", "TESSARYN_TTS_APP_ID", "TESSARYN_TTS_ACCESS_KEY"})
            if (!c.credentials) unsetenv(v);
        if (c.reply) server.Handle(c.reply);
        Load();
        Speak("你好");
        // Without credentials the status has changed by now and this ends at once; the other two
        // cases need frames for the network reply.
        ASSERT_TRUE(PumpUntil([] { return LabelText(TTS_STATUS) != "合成中..."; }));
        EXPECT_EQ(LabelText(TTS_STATUS), "错误");
        EXPECT_TRUE(Ready());
        EXPECT_EQ(LogOf(screen), (std::vector<std::string>{"TTS: 合成 \"你好\"...", "TTS 错误: " + c.error}));
        // Only the API key comes back after the first case, and it is enough for the later ones to
        // get as far as the server.
        setenv("TESSARYN_TTS_API_KEY", ttstest::API_KEY.c_str(), 1);
    }
}

// Both cases end through the stop button, but from different states: one clip is still playing,
// the other never started although its request is over.
TEST_F(VoiceTestUISpeechTest, StopEndsSpeechAndAnUnloadableClipWaitsForIt) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> mp3;
        std::vector<std::string> logBeforeStop;
        bool plays;
    };
    const Case cases[] = {
        {"during playback", speech, {"TTS: 合成 \"你好\"...", "TTS: 音频就绪, 时长=10.1s"}, true},
        // Neither a finish nor an error comes: the speaking state stays until the stop button.
        {"a clip that cannot be loaded",
         std::vector<std::uint8_t>(3000, 0x5a),
         {"TTS: 合成 \"你好\"..."},
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler keeps its own copy of the bytes because the server is a fixture member and
        // outlives the local table of cases.
        server.Handle([mp3 = c.mp3](fakes::FakeHttpExchange& ex) { ttstest::ServeMp3(ex, mp3); });
        Load();
        Speak("你好");
        // Playing, or (the unloadable clip) the request over without an event.
        ASSERT_TRUE(PumpUntil([&] { return c.plays ? speechSource->isPlaying() : !tts->IsSpeaking(); }));
        // Half a minute is not needed: a few more frames show that the state holds by itself, and
        // the 10.1 s clip cannot end within them.
        Frames(30);
        EXPECT_EQ(LogOf(screen), c.logBeforeStop);
        EXPECT_TRUE(Speaking());
        EXPECT_EQ(LabelText(TTS_STATUS), "合成中...");
        Press(STOP);
        EXPECT_TRUE(Ready());
        EXPECT_EQ(LabelText(TTS_STATUS), "已停止");
        EXPECT_EQ(LogOf(screen).back(), "TTS: 已停止播放");
        EXPECT_FALSE(speechSource->isPlaying());
        // Leaves time for a late finish or error event, which would add a line after the stop
        // message.
        Frames(120);
        EXPECT_EQ(LogOf(screen).back(), "TTS: 已停止播放") << "a stopped request reports nothing more";
        log.Clear();
    }
}

// The label and the stored text differ after message 50. The label still shows all 50 lines, while
// the stored text is already cut to 29 messages and an empty last entry. Message 51 goes after
// that empty entry and refreshes the label, giving 29 + 1 + 1 = 31 lines.
TEST_F(VoiceTestUISpeechTest, TheLogShowsItsFiftiethLineWholeAndTheCutWithTheNext) {
    Load();
    for (int i = 1; i <= 50; ++i)
        Speak("");
    ASSERT_EQ(LogLines(LabelText(LOG)).size(), 50u);
    auto kept = LogOf(screen);
    ASSERT_EQ(kept.size(), 30u);
    EXPECT_EQ(kept.back(), "");
    Speak(""); // the 51st message
    auto shown = LogLines(LabelText(LOG));
    ASSERT_EQ(shown.size(), 31u);
    EXPECT_EQ(shown[28], "TTS: 请输入要合成的文本");
    EXPECT_EQ(shown[29], "");
    EXPECT_EQ(shown[30], "TTS: 请输入要合成的文本");
}

// The screen sits on Canvas and the clients on VoiceServices, so destroying Canvas leaves the
// clients alive. Handlers left behind would then be called on a screen that no longer exists.
TEST_F(VoiceTestUISpeechTest, DestroyingTheScreenRemovesItsHandlersAndLeavesSpeechAlone) {
    server.Handle([this](fakes::FakeHttpExchange& ex) { ttstest::ServeMp3(ex, speech); });
    Load();
    auto* asr = Get<VolcengineAsrManager>("VoiceServices");
    EXPECT_EQ(tts->OnError.Count() + tts->OnAudioReady.Count() + tts->OnPlaybackFinished.Count(), 3u);
    EXPECT_EQ(asr->OnResult.Count() + asr->OnError.Count(), 2u);
    Speak("你好");
    ASSERT_TRUE(PumpUntil([this] { return speechSource->isPlaying(); }));
    GameObject::Destroy(Find("Canvas"));
    // Runs a frame so that the destruction has taken effect before the handlers are counted.
    Frames(1);
    EXPECT_EQ(tts->OnError.Count() + tts->OnAudioReady.Count() + tts->OnPlaybackFinished.Count(), 0u);
    EXPECT_EQ(asr->OnResult.Count() + asr->OnError.Count(), 0u);
    EXPECT_TRUE(speechSource->isPlaying()) << "the speech goes on";
    EXPECT_TRUE(tts->IsSpeaking());
    // The stop button went with the screen, so the speech is ended through the client.
    tts->Stop(speechSource);
}

// ---- the recognition half ----

class VoiceTestUIRecognitionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tests treat 4000 samples as a quarter of a second, which is 16000 per second, so
        // 32000 samples last two seconds.
        std::vector<int16_t> samples(32000, 8000); // two seconds of a steady tone
        std::ofstream(dir.Path() / "mic.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size() * 2));
        // Comes after the file is written, as the disk driver takes its input from it.
        audiotest::UseDriver("disk", dir.Path() / "mic.raw");
        setenv("TESSARYN_ASR_APP_KEY", "asr-app-key", 1);
        setenv("TESSARYN_ASR_ACCESS_KEY", "asr-access-key-6e2f91", 1);
    }
    void TearDown() override {
        EXPECT_EQ(log.All().find("asr-access-key-6e2f91"), std::string::npos);
        for (const char* v : {"TESSARYN_ASR_APP_KEY", "TESSARYN_ASR_ACCESS_KEY"})
            unsetenv(v);
        EngineTest::TearDown();
    }
    bool ButtonsAre(bool start, bool stop, bool cancel) const {
        return Interactable(ASR_START) == start && Interactable(ASR_STOP) == stop &&
               Interactable(ASR_CANCEL) == cancel;
    }
    // Records a quarter of a second through the screen's buttons.
    void RecordAndStop() {
        Press(ASR_START);
        // On a failure ASSERT leaves only this helper; the calling test goes on with its next
        // line.
        ASSERT_TRUE(audiotest::StepUntil(
            [] { return Microphone::GetPosition(Microphone::devices().front()) >= 4000; }));
        Press(ASR_STOP);
    }

    testsupport::TempDir dir;
    fakes::FakeAsrService service;
    // Has to stay below `service`: members are initialised in order of declaration, and this one
    // reads the service's port.
    fakes::NetTestEnv env{{{fakes::FakeAsrService::HOST, service.Port()}}};
    LogCapture log;
};

// Takes the three buttons through a full round: start only, then stop and cancel, then none while
// the result is awaited, then start again. The final text arrives with blanks around it and is
// shown trimmed.
TEST_F(VoiceTestUIRecognitionTest, ARecognisedTextShowsAndFillsTheSpeechInput) {
    service.Script({AsrReply::Partial("她穿"), AsrReply::Final(" 她穿蓝色的衬衫。 ")});
    auto* screen = LoadScreen();
    EXPECT_EQ(LabelText(ASR_STATUS), "就绪");
    EXPECT_TRUE(ButtonsAre(true, false, false));
    // Old contents in both fields make the changes visible: the result must be emptied when
    // recording starts, and the input replaced when the text arrives.
    Get<InputField>(TTS_INPUT)->SetText("旧的文本");
    Get<Label>(ASR_RESULT)->SetText("上一次的结果");

    Press(ASR_START);
    EXPECT_EQ(LabelText(ASR_STATUS), "录音中...");
    EXPECT_TRUE(ButtonsAre(false, true, true));
    EXPECT_EQ(LabelText(ASR_RESULT), "");
    ASSERT_TRUE(
        audiotest::StepUntil([] { return Microphone::GetPosition(Microphone::devices().front()) >= 4000; }));
    Press(ASR_STOP);
    EXPECT_EQ(LabelText(ASR_STATUS), "识别中...");
    EXPECT_TRUE(ButtonsAre(false, false, false));
    ASSERT_TRUE(fakes::PumpUntil([] { return LabelText(ASR_STATUS) != "识别中..."; }));

    EXPECT_EQ(LabelText(ASR_STATUS), "完成");
    EXPECT_EQ(LabelText(ASR_RESULT), "她穿蓝色的衬衫。");
    EXPECT_EQ(Get<InputField>(TTS_INPUT)->text(), "她穿蓝色的衬衫。") << "ready to be spoken back";
    EXPECT_TRUE(ButtonsAre(true, false, false));
    EXPECT_EQ(LogOf(screen), (std::vector<std::string>{"ASR: 开始录音...", "ASR: 停止录音，正在识别...",
                                                       "ASR 结果: \"她穿蓝色的衬衫。\""}));
    ASSERT_TRUE(service.Server().WaitIdle());
    Screenshot("VoiceTestScene.recognised");
}

// The result field shows the detail alone, while the log line puts the error type in front of it.
// A final text of blanks takes the error path too, so it never shows as a successful empty result.
TEST_F(VoiceTestUIRecognitionTest, RecognitionErrorsShowTheirTypeAndDetail) {
    struct Case {
        const char* name;
        std::vector<AsrReply> script;
        std::string detail;
    };
    const Case cases[] = {
        {"the service's error packet",
         {AsrReply::Partial("a"), AsrReply::Err(45000001, "bad audio")},
         "Speech recognition failed: 火山引擎 ASR 错误 (45000001): bad audio"},
        {"nothing recognised (never an empty result)", {AsrReply::Final("  ")}, "No valid speech recognized"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.Script(c.script);
        auto* screen = LoadScreen();
        // A marker text: it must still be there at the end, because only a recognised text may
        // replace the input.
        Get<InputField>(TTS_INPUT)->SetText("不变");
        RecordAndStop();
        ASSERT_TRUE(fakes::PumpUntil([] { return LabelText(ASR_STATUS) != "识别中..."; }));
        EXPECT_EQ(LabelText(ASR_STATUS), "错误");
        EXPECT_EQ(LabelText(ASR_RESULT), c.detail);
        EXPECT_TRUE(ButtonsAre(true, false, false));
        EXPECT_EQ(LogOf(screen).back(), "ASR 错误 (RecognitionFailed): " + c.detail);
        EXPECT_EQ(Get<InputField>(TTS_INPUT)->text(), "不变");
        ASSERT_TRUE(service.Server().WaitIdle());
    }
}

// Cancel takes effect within the button press: both client flags are down before another frame
// runs.
TEST_F(VoiceTestUIRecognitionTest, CancelDropsTheRecording) {
    auto* screen = LoadScreen();
    auto* asr = Get<VolcengineAsrManager>("VoiceServices");
    Press(ASR_START);
    ASSERT_TRUE(asr->IsRecording());
    Press(ASR_CANCEL);
    EXPECT_FALSE(asr->IsRecording());
    EXPECT_FALSE(asr->IsProcessing());
    EXPECT_EQ(LabelText(ASR_STATUS), "已取消");
    EXPECT_TRUE(ButtonsAre(true, false, false));
    EXPECT_EQ(LogOf(screen), (std::vector<std::string>{"ASR: 开始录音...", "ASR: 取消录音"}));
    // A recognition still under way would change the status during these frames.
    Frames(30);
    EXPECT_EQ(LabelText(ASR_STATUS), "已取消");
}

// The start button is still enabled from the check in the first frame, so the press reaches the
// client, which finds no device. No frame runs between the press and the checks, so the error must
// arrive during the press itself.
TEST_F(VoiceTestUIRecognitionTest, AMicrophoneGoneAtStartIsReportedAtOnce) {
    auto* screen = LoadScreen();
    audiotest::UseDriver("dummy"); // the microphone is unplugged after the check
    Press(ASR_START);
    EXPECT_EQ(LabelText(ASR_STATUS), "错误");
    EXPECT_EQ(LabelText(ASR_RESULT), "No microphone detected");
    EXPECT_TRUE(ButtonsAre(true, false, false));
    EXPECT_EQ(LogOf(screen), (std::vector<std::string>{"ASR: 开始录音...",
                                                       "ASR 错误 (NoMicDevice): No microphone detected"}));
}

TEST_F(VoiceTestUIRecognitionTest, WithoutThePermissionItAsksOnceAndStaysUnavailable) {
    // Set before the scene loads, because the screen looks at the permission in its first frame.
    Permission::SetDeniedForTests(Permission::MICROPHONE, true);
    auto* screen = LoadScreen();
    EXPECT_EQ(Permission::RequestCount(Permission::MICROPHONE), 1);
    EXPECT_EQ(LabelText(ASR_STATUS), NO_MIC);
    EXPECT_TRUE(ButtonsAre(false, false, false));
    EXPECT_FALSE(Find(MIC_PANEL)->activeSelf());
    // Granted later: the screen does not look again while it stays open.
    Permission::SetDeniedForTests(Permission::MICROPHONE, false);
    Frames(30);
    EXPECT_EQ(LabelText(ASR_STATUS), NO_MIC);
    EXPECT_FALSE(Interactable(ASR_START));
    // Neither the log nor the request count may move, so the press must not reach the start
    // handler.
    Press(ASR_START);
    EXPECT_EQ(screen->LogText(), "") << "a disabled start button does nothing";
    EXPECT_EQ(Permission::RequestCount(Permission::MICROPHONE), 1);
}

} // namespace
