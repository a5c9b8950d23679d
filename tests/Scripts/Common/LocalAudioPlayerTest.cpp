// The clip player: one source under the game-manager object, pitch as playback rate, a new clip
// stopping the one before, and nothing without a clip or a game manager.
#include "Common/LocalAudioPlayer.h"
#include "Core/GameManager.h"

#include "engine/audio/AudioSource.h"
#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

// Builds a mono clip of constant samples at 16 kHz, so its length is the sample count over the
// rate: Clip(1) holds 16000 samples and lasts 1 s. Two calls give two separate clips, which lets a
// test tell them apart by pointer.
std::shared_ptr<AudioClip> Clip(float seconds) {
    const int rate = 16000;
    return AudioClip::Create("word", std::vector<float>(static_cast<size_t>(seconds * rate), 0.25f), 1, rate);
}

class LocalAudioPlayerTest : public testsupport::GameSceneTest {
protected:
    const char* MAP = R"({"name": "LevelSelectionScene", "objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]}]})";
    void LoadMap() { ASSERT_TRUE(SceneManager::LoadSceneFromJson(MAP)); }
};

TEST_F(LocalAudioPlayerTest, NothingPlaysWithoutAClipOrAGameManager) {
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Level1Scene", "objects": []})"));
    // A valid clip without a manager here, then a manager without a clip below: the two conditions
    // are tried one at a time, so neither can hide the other.
    LocalAudioPlayer::Play(Clip(1), 1);
    EXPECT_EQ(LocalAudioPlayer::Source(), nullptr);
    LoadMap();
    LocalAudioPlayer::Play(nullptr, 1);
    EXPECT_EQ(LocalAudioPlayer::Source(), nullptr);
}

// Pitch is the rate: a 1 s clip lasts 1 / pitch seconds on the stepped clock.
TEST_F(LocalAudioPlayerTest, PitchIsThePlaybackRate) {
    LoadMap();
    struct Case {
        float pitch;
        int framesPlaying; // of 0.05 s
    };
    for (Case c : {Case{1, 20}, Case{2, 10}, Case{0.5f, 40}}) {
        SCOPED_TRACE(c.pitch);
        LocalAudioPlayer::Play(Clip(1), c.pitch);
        AudioSource* source = LocalAudioPlayer::Source();
        ASSERT_NE(source, nullptr);
        EXPECT_FLOAT_EQ(source->pitch, c.pitch);
        // Stops one frame short of the clip's end, then steps one frame past it, so rounding at
        // the exact end cannot decide the result. At pitch 2, 9 frames play 0.45 s * 2 = 0.9 s of
        // the clip, and 11 frames would play 1.1 s.
        Frames(c.framesPlaying - 1, 0.05f);
        EXPECT_TRUE(source->isPlaying());
        Frames(2, 0.05f);
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(LocalAudioPlayerTest, OneSourceUnderTheManagerThatOutlivesScenesAndStopsTheLastClip) {
    LoadMap();
    GameObject& manager = GameManager::Instance()->gameObject();
    auto first = Clip(2), second = Clip(2);
    LocalAudioPlayer::Play(first, 1);
    AudioSource* source = LocalAudioPlayer::Source();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gameObject().name(), "LocalAudioPlayer");
    EXPECT_EQ(source->gameObject().parent(), &manager);
    EXPECT_FALSE(source->playOnAwake);

    // Half a second into a 2 s clip: the first is still running when the second starts, and a
    // position near 0 then means a restart.
    Frames(5, 0.1f);
    LocalAudioPlayer::Play(second, 1);
    EXPECT_EQ(source->clip, second) << "the first clip stops when the second starts";
    EXPECT_NEAR(source->time(), 0, 1e-6);

    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Level1Scene", "objects": []})"));
    Frames(1);
    LocalAudioPlayer::Play(first, 2);
    EXPECT_EQ(LocalAudioPlayer::Source(), source) << "reused after a scene load";
    // The argument true counts inactive children too, so a leftover source on a disabled object
    // would also fail this.
    EXPECT_EQ(manager.GetComponentsInChildren<AudioSource>(true).size(), 1u);
}

} // namespace
