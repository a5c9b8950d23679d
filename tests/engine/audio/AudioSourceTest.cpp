// AudioSource on the null device: playing state on the engine's clock, pitch as rate, stop,
// play-when-created, scene fields, and the listener volume.
#include "tests/support/AudioTestEnv.h"
#include "tests/support/EngineTest.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

using namespace engine;
using audiotest::ConstantClip;

namespace {

class AudioSourceTest : public testsupport::EngineTest {
protected:
    AudioSource* NewSource() {
        auto* go = GameObject::Create("Speaker");
        return go->AddComponent<AudioSource>();
    }
};

TEST_F(AudioSourceTest, DummyDriverIsTheNullDevice) {
    EXPECT_EQ(AudioSystem::DriverName(), "dummy");
    EXPECT_FALSE(AudioSystem::HasOutputDevice());
}

// A clip plays for exactly its length divided by its pitch on the stepped clock.
TEST_F(AudioSourceTest, PlaysForLengthOverPitch) {
    struct Case {
        float pitch;
        int framesStillPlaying; // 10 ms frames
    };
    // 1.5 s clip: 150 frames at pitch 1, 75 at pitch 2, 300 at pitch 0.5.
    for (Case c : {Case{1, 150}, Case{2, 75}, Case{0.5f, 300}}) {
        SCOPED_TRACE(c.pitch);
        auto* src = NewSource();
        src->clip = ConstantClip(1.5f, 24000);
        src->pitch = c.pitch;
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        Frames(c.framesStillPlaying - 1, 0.01f);
        EXPECT_TRUE(src->isPlaying());
        Frames(2, 0.01f);
        EXPECT_FALSE(src->isPlaying());
        GameObject::Destroy(&src->gameObject());
        Frames(1);
    }
}

TEST_F(AudioSourceTest, StopAndReplayAndDisable) {
    auto* src = NewSource();
    src->clip = ConstantClip(1.0f, 16000);
    src->Play();
    Frames(50, 0.01f);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());

    // Play starts again from the beginning: a full second more.
    src->Play();
    Frames(99, 0.01f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.99f, 1e-3);

    src->gameObject().SetActive(false);
    EXPECT_FALSE(src->isPlaying());

    // No clip: nothing to play.
    src->gameObject().SetActive(true);
    src->clip.reset();
    src->Play();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    for (bool playOnAwake : {true, false}) {
        auto* go = GameObject::Create("Speaker");
        go->SetActive(false);
        auto* src = go->AddComponent<AudioSource>();
        src->clip = ConstantClip(0.5f, 16000);
        src->playOnAwake = playOnAwake;
        go->SetActive(true);
        EXPECT_EQ(src->isPlaying(), playOnAwake);
        GameObject::Destroy(go);
        Frames(1);
    }
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceIsSafe) {
    auto* src = NewSource();
    src->clip = ConstantClip(1.0f, 16000);
    src->Play();
    GameObject::Destroy(&src->gameObject());
    Frames(200, 0.01f); // the frame's step must not touch the freed source
    SUCCEED();
}

TEST_F(AudioSourceTest, FieldsComeFromSceneData) {
    ASSERT_TRUE(
        SceneManager::LoadSceneFromJson(R"({"name": "S", "objects": [ {"name": "Speaker", "components": [
        {"type": "AudioSource", "pitch": 2, "volume": 0.25, "playOnAwake": false, "spatialBlend": 1} ]} ]})"));
    auto* go = GameObject::FindByName("Speaker");
    ASSERT_NE(go, nullptr);
    auto* src = go->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_FLOAT_EQ(src->pitch, 2);
    EXPECT_FLOAT_EQ(src->volume, 0.25f);
    EXPECT_FALSE(src->playOnAwake);
    EXPECT_FLOAT_EQ(src->spatialBlend, 1);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, ListenerVolumeIsClamped) {
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    for (auto [in, out] : {std::pair{0.0f, 0.0f}, {0.3f, 0.3f}, {-1.0f, 0.0f}, {4.0f, 1.0f}}) {
        AudioListener::SetVolume(in);
        EXPECT_FLOAT_EQ(AudioListener::volume(), out);
    }
}

} // namespace
