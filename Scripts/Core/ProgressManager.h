#pragma once
// The learner's level progress: one record per level id (1 to 4 the levels, 5 the trophy), kept in
// memory for the whole run and written per nickname to the settings store as a bare JSON array.
#include "Core/SettingsKeys.h"

#include "engine/core/Fields.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct LevelSaveData {
    int32_t id = 0;
    bool completed = false;
    bool unlocked = false;
    TESS_FIELDS(LevelSaveData, id, completed, unlocked)
};

class ProgressManager {
public:
    // Maps a base key to the stored key (the game manager's per-nickname key); nullopt, or no
    // function at all, means the base key itself.
    using KeyMapper = std::function<std::optional<std::string>(const std::string&)>;

    static constexpr const char* LEVELS_KEY = SettingsKeys::LEVELS_KEY;
    static constexpr const char* BILINGUAL_KEY = SettingsKeys::BILINGUAL_KEY;
    static constexpr const char* DEFAULT_SAVE = R"([{"id":1,"completed":false,"unlocked":true}])";
    static constexpr int FIRST_LEVEL_ID = 1;
    static constexpr int LAST_LEVEL_ID = 5;

    // Loads (and repairs) the stored progress at once.
    explicit ProgressManager(KeyMapper keyMapper = nullptr);

    bool IsLevelUnlocked(int levelId) const;
    bool IsLevelCompleted(int levelId) const;
    // Marks the level completed, unlocks the next id and saves, also when no record matched.
    void CompleteLevel(int levelId);

    bool IsBilingual() const;
    void SetIsBilingual(bool bilingual); // not saved to disk by itself

    void ResetGame();
    void UnlockAll();

private:
    struct LevelSaveDataWrapper {
        std::vector<LevelSaveData> items;
        TESS_FIELDS(LevelSaveDataWrapper, items)
    };

    std::string K(const std::string& baseKey) const;
    void Load();
    void Save();
    LevelSaveData* Find(int levelId);
    const LevelSaveData* Find(int levelId) const;

    KeyMapper keyMapper_;
    std::vector<LevelSaveData> progress_;
};
