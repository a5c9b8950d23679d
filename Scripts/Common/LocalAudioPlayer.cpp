/*
 * Plays clips through a single audio source, created on the first valid request and reused
 * afterwards.
 */
#include "Common/LocalAudioPlayer.h"

#include "Core/GameManager.h"

#include "engine/core/GameObject.h"

using namespace engine;

void LocalAudioPlayer::Play(const std::shared_ptr<AudioClip>& clip, float pitch) {
    GameManager* gm = GameManager::Instance();
    if (!clip || !gm) return;
    // Also true once the source has been destroyed, in which case a new holder is made.
    if (!audioSource_) {
        GameObject* holder = GameObject::Create(OBJECT_NAME, &gm->gameObject());
        auto* source = holder->AddComponent<AudioSource>();
        source->playOnAwake = false;
        audioSource_ = source;
    }
    AudioSource* source = audioSource_.Get();
    source->Stop();
    source->clip = clip;
    source->pitch = pitch;
    source->Play();
}
