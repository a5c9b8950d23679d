#pragma once
// Fixture for playing the shipped scenes with the cloud speech on a loopback fake: the game's
// scene fixture (store, content, null audio, input), the speech credentials in the environment
// (the map scene's client reads them when it loads), the vendor host aimed at a TLS fake that
// answers every request with a real 1.5 s MP3 tone, and a private cache for the clip files.
// Link tess_fakes. Secrets never reach a log line, whatever the test did. The texts the game asked
// to have spoken are read back from the fake's requests (SpokenTexts).
#include "engine/core/Content.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/FakeTtsService.h"
#include "tests/fakes/NetTestEnv.h"
#include "tests/support/GameSceneTest.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SpeechSceneTest : public GameSceneTest {
protected:
    static constexpr const char* TTS_HOST = "openspeech.bytedance.com";
    static constexpr const char* TTS_KEY = "vk-scene-7d1f0c22b9e4a5318c6d";
    static constexpr const char* KEY_VARIABLES[] = {"TESSARYN_TTS_API_KEY", "TESSARYN_TTS_APP_ID",
                                                    "TESSARYN_TTS_ACCESS_KEY"};
    // Game time in exact binary steps, so that 1.7 s after a start falls on a known frame.
    static constexpr float STEP = 1.0f / 64;

    void SetUp() override {
        GameSceneTest::SetUp();
        setenv("XDG_CACHE_HOME", (dir.Path() / "cache").c_str(), 1);
        SetCredentials(true);
        env_ = std::make_unique<fakes::NetTestEnv>(
            std::vector<std::pair<std::string, int>>{{TTS_HOST, server.Port()}});
        ServeTone();
    }
    void TearDown() override {
        EXPECT_EQ(log.All().find(TTS_KEY), std::string::npos) << "a credential reached the log";
        SetCredentials(false);
        env_.reset();
        GameSceneTest::TearDown();
    }

    // Before the map scene loads: with or without the speech credentials.
    static void SetCredentials(bool present) {
        for (const char* name : KEY_VARIABLES)
            unsetenv(name);
        if (present) setenv("TESSARYN_TTS_API_KEY", TTS_KEY, 1);
    }

    static std::vector<std::uint8_t> ReadAudio(const std::string& name) {
        return fakes::ReadAudioFixture(name);
    }
    // The service's reply: the MP3 in a few base64 events, then the end marker.
    static void ServeMp3(fakes::FakeHttpExchange& ex, const std::vector<std::uint8_t>& mp3, int pieces = 3) {
        fakes::ServeTtsMp3(ex, mp3, pieces);
    }
    void ServeTone() {
        server.Handle([this](fakes::FakeHttpExchange& ex) { ServeMp3(ex, tone); });
    }
    // One object of a shipped scene's canvas (e.g. "Level2Scene", "DressUp") in a scene of its own
    // on a 1280 x 720 canvas, its first component's fields merged with `fields`; with or without
    // the map's game manager and its speech client. Runs one frame.
    bool LoadShippedPart(const std::string& sceneName, const std::string& childName, bool withManager,
                         const engine::Json& fields = engine::Json::object()) {
        using engine::Json;
        Json shipped = Json::parse(engine::Content::ReadText("scenes/" + sceneName + ".json").value_or("{}"));
        Json part;
        for (auto& child : shipped["objects"][1]["children"])
            if (child["name"] == childName) part = child;
        for (auto& [key, value] : fields.items())
            part["components"][0][key] = value;
        Json objects = Json::array();
        if (withManager)
            objects.push_back(Json::parse(R"({"name": "GameManager", "components": [{"type": "GameManager"},
                {"type": "VolcengineTtsManager", "_apiKey": {"env": "TESSARYN_TTS_API_KEY"}}]})"));
        objects.push_back({{"name", "Canvas"},
                           {"components", Json::array({{{"type", "Canvas"},
                                                        {"referenceResolution", {1280, 720}},
                                                        {"matchWidthOrHeight", 0.5}}})},
                           {"children", Json::array({part})}});
        const bool loaded = engine::SceneManager::LoadSceneFromJson(
            Json{{"name", childName + "Test"}, {"objects", objects}}.dump());
        Frames(1, STEP);
        return loaded;
    }
    // Steps frames of STEP with real time between them (the fake answers on its own thread)
    // until done() holds; false after `realLimit` of wall time.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds realLimit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + realLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames(1, STEP);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Every text the fake was asked to speak so far, in order, once at least `atLeast` requests
    // have arrived (or 10 s of wall time have passed).
    std::vector<std::string> SpokenTexts(size_t atLeast = 0) {
        PumpUntil([&] { return server.Requests().size() >= atLeast; }, std::chrono::seconds(10));
        std::vector<std::string> texts;
        for (const auto& request : server.Requests())
            texts.push_back(fakes::TtsRequestText(request));
        return texts;
    }

    const std::vector<std::uint8_t> tone = ReadAudio("tone_1500ms_24k.mp3");
    fakes::FakeHttpsServer server;
    std::unique_ptr<fakes::NetTestEnv> env_;
    engine::LogCapture log;
};

} // namespace testsupport
