#pragma once
// Every key the game writes to the settings store, declared once, and the one rule that makes a
// key per learner. Saved files depend on these exact strings: changing one loses what every
// learner has stored under it. Classes name them through these declarations
// (GameManager::TOTAL_TIME_KEY is SettingsKeys::TOTAL_TIME_KEY).
#include <string>

namespace SettingsKeys {

// Global: the nickname last confirmed at log-in (read by the game manager, written by LogInScene).
inline constexpr const char* LAST_NICKNAME_KEY = "last_nickname";

// Base keys of per-learner values, stored under UserKey(nickname, key):
inline constexpr const char* TOTAL_TIME_KEY = "app_total_time";   // usage time in seconds (float)
inline constexpr const char* LEVELS_KEY = "tessaryn_progress";    // level progress (JSON array)
inline constexpr const char* BILINGUAL_KEY = "bilingual_mode";    // bilingual flag (int 0/1)
inline constexpr const char* SOUND_ENABLED_KEY = "sound_enabled"; // sound switch (int 0/1)

// The stored key of a per-learner value: baseKey itself for the empty nickname, otherwise
// "user_" + nickname + "/" + baseKey, joined as they stand (no trimming, no escaping).
std::string UserKey(const std::string& nickname, const std::string& baseKey);

} // namespace SettingsKeys
