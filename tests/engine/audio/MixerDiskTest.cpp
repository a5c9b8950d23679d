// The mixer itself, heard through SDL's "disk" output driver: what a source plays reaches the
// device at the source's rate and volume, scaled by the listener volume.
#include "tests/support/AudioTestEnv.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include "engine/audio/AudioSource.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

class MixerDiskTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioSystem::SetDiskOutputForTests(true);
    }

    // Plays a quarter second of constant 0.5 and returns the device's stereo float frames.
    std::vector<float> PlayToFile(float pitch, float volume, float listener) {
        std::string out = dir_ / ("out" + std::to_string(n_++) + ".raw");
        audiotest::UseDriver("disk", "", out);
        EXPECT_TRUE(AudioSystem::HasOutputDevice());
        AudioListener::SetVolume(listener);
        auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        src->clip = audiotest::ConstantClip(0.25f, 24000);
        src->pitch = pitch;
        src->volume = volume;
        src->Play();
        EXPECT_TRUE(audiotest::StepUntil([&] { return !src->isPlaying(); }));
        // The mix of the last callback is written after it returns: give the driver's thread a
        // few buffers' time before closing the device (and so the file).
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        AudioSystem::Restart();
        std::ifstream in(out, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<float> f(bytes.size() / sizeof(float));
        std::memcpy(f.data(), bytes.data(), f.size() * sizeof(float));
        return f;
    }
    static size_t Loud(const std::vector<float>& f, float level) {
        size_t n = 0;
        for (float s : f)
            if (std::fabs(s - level) < 0.01f) ++n;
        return n;
    }
    testsupport::TempDir dir_;
    int n_ = 0;
};

TEST_F(MixerDiskTest, RateVolumeAndListenerReachTheDevice) {
    struct Case {
        float pitch, volume, listener;
        float level;         // expected sample value on the device
        double deviceFrames; // expected frames at that value, at 48 kHz stereo
    };
    for (Case c : {Case{1, 1, 1, 0.5f, 12000}, Case{2, 1, 1, 0.5f, 6000}, Case{0.5f, 1, 1, 0.5f, 24000},
                   Case{1, 0.5f, 1, 0.25f, 12000}, Case{1, 1, 0.5f, 0.25f, 12000}}) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " volume " + std::to_string(c.volume) +
                     " listener " + std::to_string(c.listener));
        auto f = PlayToFile(c.pitch, c.volume, c.listener);
        double frames = static_cast<double>(Loud(f, c.level)) / 2;
        EXPECT_NEAR(frames, c.deviceFrames, c.deviceFrames * 0.02);
    }
}

TEST_F(MixerDiskTest, ListenerAtZeroIsSilent) {
    auto f = PlayToFile(1, 1, 0);
    ASSERT_FALSE(f.empty());
    for (float s : f)
        ASSERT_EQ(s, 0.0f);
}

} // namespace
