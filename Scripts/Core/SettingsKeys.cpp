/*
 * Builds per-learner keys: "lin" with "bilingual_mode" gives "user_lin/bilingual_mode".
 */
#include "Core/SettingsKeys.h"

std::string SettingsKeys::UserKey(const std::string& nickname, const std::string& baseKey) {
    if (nickname.empty()) return baseKey;
    return "user_" + nickname + "/" + baseKey;
}
