// MP3 files from "file://" URLs into clips: the real decoder on real MP3 audio, the result in a
// later frame, and every failure giving no clip with the decoder's reason logged.
#include "tests/support/AudioTestEnv.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include "engine/audio/AudioLoader.h"
#include "engine/audio/internal/Mp3Decoder.h"
#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

class Mp3LoadTest : public testsupport::EngineTest {
protected:
    struct Outcome {
        bool called = false;
        std::shared_ptr<AudioClip> clip;
        std::string error;
    };
    static std::shared_ptr<Outcome> Load(const std::string& url) {
        auto out = std::make_shared<Outcome>();
        AudioLoader::LoadMp3Async(url, [out](std::shared_ptr<AudioClip> clip, const std::string& error) {
            out->called = true;
            out->clip = std::move(clip);
            out->error = error;
        });
        return out;
    }
};

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(Mp3LoadTest, LoadsTheToneInTheNextFrame) {
    auto out = Load("file://" + audiotest::DataFile("tone_1500ms_24k.mp3"));
    EXPECT_FALSE(out->called); // never inside the call
    EXPECT_EQ(AudioLoader::PendingCount(), 1);
    Frames(1);
    ASSERT_TRUE(out->called);
    ASSERT_NE(out->clip, nullptr) << out->error;
    EXPECT_EQ(AudioLoader::PendingCount(), 0);
    EXPECT_EQ(out->clip->channels(), 1);
    EXPECT_EQ(out->clip->frequency(), 24000);
    // The encoder pads to whole frames; the decoder drops the padding as the LAME header says.
    EXPECT_EQ(out->clip->samples(), 36000u);
    // A 440 Hz sine at half scale: RMS near 0.5 / sqrt(2), so really decoded sound, not silence.
    double sum = 0;
    for (float s : out->clip->data())
        sum += static_cast<double>(s) * s;
    double rms = std::sqrt(sum / static_cast<double>(out->clip->data().size()));
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.05);
}

TEST_F(Mp3LoadTest, FailuresGiveNoClipAndLogTheReason) {
    testsupport::TempDir dir;
    {
        std::ofstream(dir / "junk.mp3") << std::string(4000, 'x');
        std::ofstream(dir / "empty.mp3");
        auto tone = ReadAll(audiotest::DataFile("tone_1500ms_24k.mp3"));
        std::ofstream(dir / "head.mp3", std::ios::binary)
            .write(reinterpret_cast<const char*>(tone.data()), 3);
    }
    struct Case {
        std::string url;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"file://" + (dir / "junk.mp3"), "no MPEG audio"},
        {"file://" + (dir / "empty.mp3"), "no MPEG audio"},
        {"file://" + (dir / "head.mp3"), "no MPEG audio"},
        {"file://" + (dir / "missing.mp3"), "cannot open"},
        {"file://", "not a file:// URL"},
        {"http://127.0.0.1/tone.mp3", "not a file:// URL"},
        {audiotest::DataFile("tone_1500ms_24k.mp3"), "not a file:// URL"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        auto out = Load(c.url);
        Frames(1);
        ASSERT_TRUE(out->called);
        EXPECT_EQ(out->clip, nullptr);
        EXPECT_NE(out->error.find(c.reason), std::string::npos) << out->error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[AudioLoader] Cannot load " + c.url + ": " + out->error));
    }
}

// Cut at any point after the first frames, a file still yields the audio before the cut.
TEST_F(Mp3LoadTest, TruncatedFileKeepsTheAudioBeforeTheCut) {
    auto bytes = ReadAll(audiotest::DataFile("tone_1500ms_24k.mp3"));
    DecodedAudio whole, half;
    std::string error;
    ASSERT_TRUE(DecodeMp3(bytes, whole, error)) << error;
    bytes.resize(bytes.size() / 2 + 17);
    ASSERT_TRUE(DecodeMp3(bytes, half, error)) << error;
    EXPECT_GT(half.samples.size(), whole.samples.size() / 3);
    EXPECT_LT(half.samples.size(), whole.samples.size());
}

} // namespace
