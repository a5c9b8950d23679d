#pragma once
// Plays the recorded clips that come with the content (word cards, slots, dress-up cards, the
// vocabulary detail) on one audio source kept under the game-manager object, so it survives scene
// loads and a new clip always stops the one before it. Pitch is speed and pitch together.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

#include <memory>

class LocalAudioPlayer {
public:
    static constexpr const char* OBJECT_NAME = "LocalAudioPlayer";

    // Without a clip or a game manager nothing plays and nothing is reported.
    static void Play(const std::shared_ptr<engine::AudioClip>& clip, float pitch);
    // The clip source, or nullptr before the first Play (or once its object is gone).
    static engine::AudioSource* Source() { return audioSource_.Get(); }
    // Forgets the source, as a new run starts without one.
    static void ResetForTests() { audioSource_.Reset(); }

private:
    static inline engine::Ref<engine::AudioSource> audioSource_;
};
