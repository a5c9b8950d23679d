#pragma once
// Fixture for playing scenes that speak, listen and ask the LLM, all on loopback fakes over real
// TLS: the speech scene fixture (store, content, input, speech credentials, cache folder) with
// the speech vendor's one host (speech and recognition, FakeSpeechHost: `host`) and the LLM
// (`llm`, a FakeHttpsServer) redirected, the recogniser's and the LLM's credentials in the
// environment, and SDL's disk driver as the microphone, fed from two seconds of a steady tone
// (UseNoMicrophone() puts the dummy driver back: no capture device). Speech requests land on
// `host`, not on SpeechSceneTest's `server`. Link tess_fakes.
#include "engine/audio/Microphone.h"
#include "tests/fakes/FakeSpeechHost.h"
#include "tests/support/AudioTestEnv.h"
#include "tests/support/SpeechSceneTest.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

class VoiceSceneTest : public SpeechSceneTest {
protected:
    static constexpr const char* LLM_HOST = "api.deepseek.com";
    static constexpr const char* ASR_APP_KEY = "asr-app-5f3e19c2";
    static constexpr const char* ASR_ACCESS_KEY = "asr-access-a0b7d4e6";
    static constexpr const char* LLM_KEY = "sk-llm-test-0c9e2b71d4";

    void SetUp() override {
        SpeechSceneTest::SetUp();
        env_.reset();
        env_ = std::make_unique<fakes::NetTestEnv>(std::vector<std::pair<std::string, int>>{
            {fakes::FakeSpeechHost::HOST, host.Port()}, {LLM_HOST, llm.Port()}});
        host.HandleSpeech([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
        SetServiceCredentials(true);
        std::vector<int16_t> samples(32000, 8000);
        std::ofstream(dir.Path() / "mic.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size() * 2));
        UseMicrophone();
    }
    void TearDown() override {
        for (const char* secret : {ASR_APP_KEY, ASR_ACCESS_KEY, LLM_KEY})
            EXPECT_EQ(log.All().find(secret), std::string::npos) << "a credential reached the log";
        SetServiceCredentials(false);
        SpeechSceneTest::TearDown();
    }

    // Before the scene loads: the recogniser's and the LLM's keys present or absent.
    static void SetServiceCredentials(bool present) {
        const std::pair<const char*, const char*> vars[] = {{"TESSARYN_ASR_APP_KEY", ASR_APP_KEY},
                                                            {"TESSARYN_ASR_ACCESS_KEY", ASR_ACCESS_KEY},
                                                            {"TESSARYN_LLM_API_KEY", LLM_KEY}};
        for (const auto& [name, value] : vars) {
            if (present)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        unsetenv("TESSARYN_ASR_API_KEY");
    }
    void UseMicrophone() {
        audiotest::UseDriver("disk", (dir.Path() / "mic.raw").string(),
                             (dir.Path() / "speaker.raw").string());
    }
    static void UseNoMicrophone() { audiotest::UseDriver("dummy"); }

    // Steps frames until the recogniser's fake has heard `samples` of the recording (SDL's disk
    // driver captures in real time).
    static bool RecordFor(int samples) {
        return audiotest::StepUntil([samples] {
            auto devices = engine::Microphone::devices();
            return !devices.empty() && engine::Microphone::GetPosition(devices.front()) >= samples;
        });
    }

    // Every text the speech host was asked to speak so far, in order, once at least `atLeast`
    // requests have arrived (or 10 s of wall time have passed).
    std::vector<std::string> SpokenTexts(size_t atLeast = 0) {
        PumpUntil([&] { return host.SpeechRequests().size() >= atLeast; }, std::chrono::seconds(10));
        std::vector<std::string> texts;
        for (const auto& request : host.SpeechRequests())
            texts.push_back(fakes::TtsRequestText(request));
        return texts;
    }

    fakes::FakeSpeechHost host;
    fakes::FakeHttpsServer llm;
};

} // namespace testsupport
