#pragma once
// Fixture for playing the game's scenes with speech: GameSceneTest plus a loopback fake of the
// cloud speech service (real TLS, real MP3 replies), the client's credentials in the environment
// (or none, for a run without speech), and a private cache folder for the temporary clips. The
// texts the game asked to have spoken are read back from the fake's requests.
#include "tests/fakes/FakeTtsService.h"
#include "tests/fakes/NetTestEnv.h"
#include "tests/support/GameSceneTest.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class SpeechSceneTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        std::filesystem::create_directories(dir.Path() / "cache");
        setenv("XDG_CACHE_HOME", (dir.Path() / "cache").c_str(), 1);
        SetCredentials(true);
        server.Handle([this](fakes::FakeHttpExchange& ex) { fakes::ServeTtsMp3(ex, tone_); });
        env_ = std::make_unique<fakes::NetTestEnv>(
            std::vector<std::pair<std::string, int>>{{fakes::TTS_HOST, server.Port()}});
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        env_.reset();
        SetCredentials(false);
        unsetenv("XDG_CACHE_HOME");
    }

    // The credentials the shipped scenes' speech client reads when it is created.
    static void SetCredentials(bool present) {
        const std::pair<const char*, const std::string*> vars[] = {
            {"TESSARYN_TTS_API_KEY", &fakes::TTS_API_KEY},
            {"TESSARYN_TTS_APP_ID", &fakes::TTS_APP_ID},
            {"TESSARYN_TTS_ACCESS_KEY", &fakes::TTS_ACCESS_KEY}};
        for (auto& [name, value] : vars) {
            if (present)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

    // Every text the fake was asked to speak so far, in order; waits (in real time, stepping
    // frames) until at least `atLeast` have arrived.
    std::vector<std::string> SpokenTexts(size_t atLeast = 0) {
        fakes::PumpUntil([&] { return server.Requests().size() >= atLeast; }, std::chrono::seconds(10));
        std::vector<std::string> texts;
        for (const auto& request : server.Requests())
            texts.push_back(fakes::TtsRequestText(request));
        return texts;
    }

    fakes::FakeHttpsServer server;

private:
    std::unique_ptr<fakes::NetTestEnv> env_;
    const std::vector<std::uint8_t> tone_ = fakes::ReadAudioFixture("tone_1500ms_24k.mp3");
};

} // namespace testsupport
