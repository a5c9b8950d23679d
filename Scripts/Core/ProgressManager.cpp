/*
 * Keeps the level records in a vector and mirrors them to the settings store. The constructor
 * loads them once, and level queries then read the vector alone. CompleteLevel, ResetGame and
 * UnlockAll change it and rewrite the whole list through Save. The bilingual flag bypasses the
 * vector and goes to the store on each call. Both paths build their key through K.
 */
#include "Core/ProgressManager.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/settings/PlayerPrefs.h"

using engine::PlayerPrefs;

// Load calls the mapper right here, so whatever it captures must be ready first; GameManager sets
// the nickname before it builds this object.
ProgressManager::ProgressManager(KeyMapper keyMapper) : keyMapper_(std::move(keyMapper)) {
    Load();
}

std::string ProgressManager::K(const std::string& baseKey) const {
    if (!keyMapper_) return baseKey;
    auto mapped = keyMapper_(baseKey);
    return mapped ? *mapped : baseKey;
}

void ProgressManager::Load() {
    const std::string key = K(LEVELS_KEY);
    const bool stored = PlayerPrefs::HasKey(key);
    const std::string text = stored ? PlayerPrefs::GetString(key, DEFAULT_SAVE) : std::string(DEFAULT_SAVE);

    progress_.clear();
    // The records are read as a named field, so the bare array is wrapped as "items"; Save strips
    // the same wrapper off.
    const std::string wrapped = "{\"items\":" + text + "}";
    try {
        // The mapper quietly leaves a list of the wrong shape empty; a learner whose saved
        // progress is lost must at least leave a trace in the log.
        if (!engine::JsonUtility::Parse(wrapped)["items"].is_array())
            engine::Log::Warning("[ProgressManager] the progress stored under '" + key +
                                 "' is not a list of levels; starting from fresh progress");
        progress_ = engine::JsonUtility::FromJson<LevelSaveDataWrapper>(wrapped).items;
    } catch (const engine::JsonError& e) {
        engine::Log::Warning("[ProgressManager] the progress stored under '" + key +
                             "' cannot be read; starting from fresh progress (" + e.what() + ")");
        progress_.clear();
    }

    // Fills gaps only: the default save holds just level 1, so ids 2 to 5 are added locked.
    // Records already loaded keep their flags.
    for (int id = FIRST_LEVEL_ID; id <= LAST_LEVEL_ID; ++id)
        if (!Find(id)) progress_.push_back(LevelSaveData{id, false, id == FIRST_LEVEL_ID});

    // An unreadable text stays where it is until the next completed level overwrites it.
    if (!stored) Save();
}

void ProgressManager::Save() {
    LevelSaveDataWrapper wrapper;
    wrapper.items = progress_;
    const std::string json = engine::JsonUtility::ToJson(wrapper);
    // Cuts from the first '[' to the last ']', so {"items":[{"id":1}]} is stored as [{"id":1}],
    // the form Load expects.
    const size_t first = json.find('[');
    const size_t last = json.rfind(']');
    PlayerPrefs::SetString(K(LEVELS_KEY), json.substr(first, last - first + 1));
    PlayerPrefs::Save();
}

// Returns the first match as a pointer into the vector, which a later push_back or clear can
// invalidate.
LevelSaveData* ProgressManager::Find(int levelId) {
    for (auto& record : progress_)
        if (record.id == levelId) return &record;
    return nullptr;
}

const LevelSaveData* ProgressManager::Find(int levelId) const {
    return const_cast<ProgressManager*>(this)->Find(levelId);
}

bool ProgressManager::IsLevelUnlocked(int levelId) const {
    const auto* record = Find(levelId);
    return record && record->unlocked;
}

bool ProgressManager::IsLevelCompleted(int levelId) const {
    const auto* record = Find(levelId);
    return record && record->completed;
}

void ProgressManager::CompleteLevel(int levelId) {
    if (auto* record = Find(levelId)) {
        record->completed = true;
        // levelId + 1 in 64 bits: the id is the caller's, and INT_MAX + 1 must not overflow.
        const int64_t next = static_cast<int64_t>(levelId) + 1;
        // Completing 4 unlocks 5; completing 5 looks for 6, finds no record and unlocks nothing.
        for (auto& r : progress_)
            if (r.id == next) {
                r.unlocked = true;
                break;
            }
    }
    Save();
}

bool ProgressManager::IsBilingual() const {
    // A missing flag, or any number but 1, reads as false.
    return PlayerPrefs::GetInt(K(BILINGUAL_KEY), 0) == 1;
}

void ProgressManager::SetIsBilingual(bool bilingual) {
    PlayerPrefs::SetInt(K(BILINGUAL_KEY), bilingual ? 1 : 0);
}

void ProgressManager::ResetGame() {
    progress_.clear();
    for (int id = FIRST_LEVEL_ID; id <= LAST_LEVEL_ID; ++id)
        progress_.push_back(LevelSaveData{id, false, id == FIRST_LEVEL_ID});
    Save();
}

void ProgressManager::UnlockAll() {
    for (int id = FIRST_LEVEL_ID; id <= LAST_LEVEL_ID; ++id) {
        LevelSaveData* record = Find(id);
        if (!record) {
            progress_.push_back(LevelSaveData{id, false, false});
            // Taken after push_back, which may have moved the vector's storage.
            record = &progress_.back();
        }
        record->completed = true;
        record->unlocked = true;
    }
    Save();
}
