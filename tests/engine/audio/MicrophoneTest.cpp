// Microphone capture through SDL's real capture path, fed from a file by the "disk" driver.
#include "tests/support/AudioTestEnv.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include "engine/audio/Microphone.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <cstdint>
#include <cstring>
#include <fstream>

using namespace engine;

namespace {

// The WAV fixture's 16-bit samples, as the disk driver will read them (raw, in device format).
std::vector<std::int16_t> WavSamples(const std::string& file) {
    SDL_AudioSpec format;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &format, &buf, &len)) return {};
    EXPECT_EQ(format.format, AUDIO_S16SYS);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.freq, 16000);
    std::vector<std::int16_t> out(len / 2);
    std::memcpy(out.data(), buf, out.size() * 2);
    SDL_FreeWAV(buf);
    return out;
}

class MicrophoneTest : public testsupport::EngineTest {
protected:
    testsupport::TempDir dir_;
};

TEST_F(MicrophoneTest, RecordsTheFakeDevicesSamples) {
    auto wav = WavSamples(audiotest::DataFile("mic_16k.wav"));
    ASSERT_EQ(wav.size(), 8000u);
    std::string raw = dir_ / "mic.raw";
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size() * 2);
    audiotest::UseDriver("disk", raw);

    auto names = Microphone::devices();
    ASSERT_EQ(names.size(), 1u);
    auto clip = Microphone::Start(names[0], false, 1, 16000);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(Microphone::IsRecording(names[0]));
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 16000);
    EXPECT_EQ(clip->samples(), 16000u);

    // Without loop the recording ends by itself once the one-second clip is full.
    ASSERT_TRUE(audiotest::StepUntil([&] { return !Microphone::IsRecording(names[0]); }));
    EXPECT_EQ(Microphone::GetPosition(names[0]), 16000);
    const auto& data = clip->data();
    for (size_t i = 0; i < wav.size(); ++i)
        ASSERT_EQ(data[i], static_cast<float>(wav[i]) / 32768.0f) << "sample " << i;
    // After the file the driver hears silence.
    for (size_t i = wav.size(); i < data.size(); ++i)
        ASSERT_EQ(data[i], 0.0f) << "sample " << i;
    Microphone::End(names[0]);
    EXPECT_EQ(Microphone::GetPosition(names[0]), 0);
}

TEST_F(MicrophoneTest, EndStopsEarlyAndKeepsWhatCameIn) {
    std::string raw = dir_ / "mic.raw";
    std::vector<std::int16_t> ones(16000, 16384);
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(ones.data()), ones.size() * 2);
    audiotest::UseDriver("disk", raw);

    auto clip = Microphone::Start("", false, 30, 16000); // "" is the default device
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(audiotest::StepUntil([] { return Microphone::GetPosition("") > 0; }));
    Microphone::End("");
    EXPECT_FALSE(Microphone::IsRecording(""));
    // Whatever arrived is there, in order, and the clip was not filled to its end.
    const auto& data = clip->data();
    EXPECT_EQ(data[0], 0.5f);
    EXPECT_EQ(data.back(), 0.0f);
    Frames(5);
    EXPECT_EQ(data.back(), 0.0f);
}

TEST_F(MicrophoneTest, NoDeviceMeansNoRecording) {
    audiotest::UseDriver("dummy");
    EXPECT_TRUE(Microphone::devices().empty());
    LogCapture log;
    EXPECT_EQ(Microphone::Start("", false, 1, 16000), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Microphone]"));
    EXPECT_FALSE(Microphone::IsRecording(""));
}

TEST_F(MicrophoneTest, RefusesOutOfRangeArguments) {
    audiotest::UseDriver("disk", dir_ / "none.raw");
    for (auto [len, freq] : {std::pair{0, 16000}, {-1, 16000}, {1, 0}, {3601, 16000}, {1, 1000000}}) {
        SCOPED_TRACE(std::to_string(len) + "s @" + std::to_string(freq));
        EXPECT_EQ(Microphone::Start("", false, len, freq), nullptr);
        EXPECT_FALSE(Microphone::IsRecording(""));
    }
}

} // namespace
