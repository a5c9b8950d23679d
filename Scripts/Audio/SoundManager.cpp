/*
 * Keeps three things in step: the in-memory switch, the stored preference and the global listener
 * volume. Start copies the preference into the other two; SetSoundEnabled writes all three.
 */
#include "Audio/SoundManager.h"

#include "Core/GameManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/settings/PlayerPrefs.h"

TESS_COMPONENT(SoundManager);

std::string SoundManager::UserKey() {
    GameManager* gm = GameManager::Instance();
    std::string nickname = gm ? gm->CurrentNickname() : "";
    return SettingsKeys::UserKey(nickname, SOUND_ENABLED_KEY);
}

void SoundManager::Start() {
    // Any stored value other than 1 counts as off.
    soundEnabled_ = engine::PlayerPrefs::GetInt(UserKey(), 1) == 1;
    // Set in both cases, because the listener volume is global and may hold an earlier level.
    engine::AudioListener::SetVolume(soundEnabled_ ? 1.0f : 0.0f);
}

void SoundManager::SetSoundEnabled(bool enabled) {
    soundEnabled_ = enabled;
    engine::PlayerPrefs::SetInt(UserKey(), enabled ? 1 : 0);
    engine::PlayerPrefs::Save();
    engine::AudioListener::SetVolume(enabled ? 1.0f : 0.0f);
}
