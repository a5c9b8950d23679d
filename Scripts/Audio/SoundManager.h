#pragma once
// The sound switch (GameManager::Instance()->Sound()): one on/off value per nickname that mutes
// or unmutes all audio, speech included, through the global listener volume.
#include "Core/SettingsKeys.h"

#include "engine/core/Component.h"

#include <string>

class SoundManager : public engine::Component {
public:
    static constexpr const char* SOUND_ENABLED_KEY = SettingsKeys::SOUND_ENABLED_KEY;

    bool SoundEnabled() const { return soundEnabled_; }
    // Stores 1 or 0 under the per-nickname key, saves at once and sets the listener volume.
    void SetSoundEnabled(bool enabled);
    void Toggle() { SetSoundEnabled(!soundEnabled_); }

    // Reads the stored switch (default on) once per run, after the game manager has its nickname.
    void Start() override;

private:
    // SettingsKeys::UserKey with the game manager's nickname (none without a manager); built afresh.
    static std::string UserKey();

    bool soundEnabled_ = true;
};
