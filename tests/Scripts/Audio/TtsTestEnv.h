#pragma once
// A game-manager-like object with the cloud text-to-speech client and an audio source, a
// loopback fake of the speech service serving real MP3 audio as server-sent events, the null
// audio device and a private cache directory.
#include "Audio/VolcengineTtsManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/util/Base64.h"
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/FakeTtsService.h"
#include "tests/fakes/NetTestEnv.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace ttstest {

inline const std::string& HOST = fakes::TTS_HOST;
inline const std::string& API_KEY = fakes::TTS_API_KEY;
inline const std::string& APP_ID = fakes::TTS_APP_ID;
inline const std::string& ACCESS_KEY = fakes::TTS_ACCESS_KEY;

inline std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    return fakes::ReadAudioFixture(name);
}
inline void ServeMp3(fakes::FakeHttpExchange& ex, const std::vector<std::uint8_t>& mp3, int pieces = 3) {
    fakes::ServeTtsMp3(ex, mp3, pieces);
}

// Counts what the client raised, with the game time of each start and finish.
struct Observed {
    int ready = 0, finished = 0;
    std::vector<std::string> errors;
    std::shared_ptr<engine::AudioClip> clip;
    double readyAt = -1, finishedAt = -1;
    int Total() const { return ready + finished + static_cast<int>(errors.size()); }
};

class TtsTest : public testsupport::EngineTest {
protected:
    void StartRun() override {
        engine::PlayerPrefs::Open(cache_.Path() / "settings.db"); // never the learner's own store
        setenv("XDG_CACHE_HOME", cache_.Path().c_str(), 1);
    }
    void SetUp() override {
        EngineTest::SetUp();
        setenv("TESSARYN_TTS_API_KEY", API_KEY.c_str(), 1);
        setenv("TESSARYN_TTS_APP_ID", APP_ID.c_str(), 1);
        setenv("TESSARYN_TTS_ACCESS_KEY", ACCESS_KEY.c_str(), 1);
        env_ = std::make_unique<fakes::NetTestEnv>(
            std::vector<std::pair<std::string, int>>{{HOST, server.Port()}});
    }
    void TearDown() override {
        // Secrets never reach a log line, whatever the test did.
        for (const auto& secret : {API_KEY, ACCESS_KEY, APP_ID})
            EXPECT_EQ(log.All().find(secret), std::string::npos);
        EXPECT_TRUE(TempFiles().empty()) << "temporary MP3 left behind";
        env_.reset();
        for (const char* v : {"TESSARYN_TTS_API_KEY", "TESSARYN_TTS_APP_ID", "TESSARYN_TTS_ACCESS_KEY"})
            unsetenv(v);
        EngineTest::TearDown();
    }

    // Loads a scene whose "GameManager" object holds the client with the given field JSON.
    VolcengineTtsManager*
    MakeClient(const std::string& fields = R"("_apiKey": {"env": "TESSARYN_TTS_API_KEY"})") {
        std::string scene = R"({"name": "Tts", "objects": [ {"name": "GameManager", "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "VolcengineTtsManager")" +
                            (fields.empty() ? "" : ", " + fields) + "} ]} ]}";
        EXPECT_TRUE(engine::SceneManager::LoadSceneFromJson(scene));
        auto* go = engine::SceneManager::ActiveScene()->FindRoot("GameManager");
        source = go->GetComponent<engine::AudioSource>();
        auto* tts = go->GetComponent<VolcengineTtsManager>();
        Observe(tts);
        return tts;
    }
    void Observe(VolcengineTtsManager* tts) {
        tts->OnAudioReady.Add([this](std::shared_ptr<engine::AudioClip> c) {
            ++seen.ready;
            seen.clip = std::move(c);
            seen.readyAt = engine::Time::timeAsDouble();
        });
        tts->OnPlaybackFinished.Add([this] {
            ++seen.finished;
            seen.finishedAt = engine::Time::timeAsDouble();
        });
        tts->OnError.Add([this](std::string m) { seen.errors.push_back(std::move(m)); });
    }
    std::vector<std::filesystem::path> TempFiles() const {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(cache_.Path(), ec))
            if (e.path().filename().string().starts_with("tts_")) found.push_back(e.path());
        return found;
    }
    // Answers every request with the tone, but only once the test opens the gate.
    void ServeToneAfter(fakes::Gate& gate) {
        server.Handle([this, &gate](fakes::FakeHttpExchange& ex) {
            ex.WaitFor(gate);
            ServeMp3(ex, tone);
        });
    }
    bool PumpUntil(const std::function<bool()>& done) { return fakes::PumpUntil(done); }
    // Game time in exact binary steps, so that 1.7 s is reached on a known frame.
    static constexpr float STEP = 1.0f / 64;

    testsupport::TempDir cache_;
    fakes::FakeHttpsServer server;
    std::unique_ptr<fakes::NetTestEnv> env_;
    engine::LogCapture log;
    engine::AudioSource* source = nullptr;
    Observed seen;
    const std::vector<std::uint8_t> tone = ReadFixture("tone_1500ms_24k.mp3");
    const std::vector<std::uint8_t> speech = ReadFixture("speech_10s_24k.mp3");
};

} // namespace ttstest
