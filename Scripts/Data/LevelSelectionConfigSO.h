#pragma once
// The level map: entry k describes the node of level id k + 1 (entry 4 the trophy), so the list
// holds at least five entries.
#include "engine/core/Assets.h"

#include <cstdint>
#include <string>
#include <vector>

struct LevelData {
    int32_t id = 0; // the preview's number, and what the start button opens (5: the review)
    std::string name;
    std::string nameEn; // nothing reads it
    std::string description;
    std::string descriptionEn;
    bool completed = false; // nothing reads it: progress lives in the progress store
    bool unlocked = false;  // nothing reads it
    std::string pinyin;

    LevelData() = default;
    LevelData(int32_t id_, std::string name_, std::string nameEn_, std::string description_,
              std::string descriptionEn_, std::string pinyin_, bool unlocked_)
        : id(id_), name(std::move(name_)), nameEn(std::move(nameEn_)), description(std::move(description_)),
          descriptionEn(std::move(descriptionEn_)), unlocked(unlocked_), pinyin(std::move(pinyin_)) {}

    TESS_FIELDS(LevelData, id, name, nameEn, description, descriptionEn, completed, unlocked, pinyin)
};

class LevelSelectionConfigSO : public engine::Asset {
public:
    std::vector<LevelData> levels;
    TESS_FIELDS(LevelSelectionConfigSO, levels)
};
