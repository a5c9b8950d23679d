#pragma once
// One node of the level map (levels 1 to 4 and the trophy, 5): its marks show whether the level
// is finished, open or locked, and a tap opens the map's preview or shows the locked toast.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/EventSystem.h"

#include <string_view>

class LevelSelectionManager;

class LevelNode : public engine::Component, public engine::PointerClickHandler {
public:
    static constexpr int TROPHY_ID = 5;
    static constexpr const char* LOCKED_TOAST = "Locked. Complete the prerequisite level(s) first.";

    // `_levelId` when it lies in 1..5; otherwise the object's name decides ("NodeTrophy" gives 5,
    // "Node1" … "Node5" their number); any other name keeps `_levelId` as it is.
    int LevelId() const;
    static int LevelIdFor(int levelId, std::string_view objectName);

    void Setup(int levelId, bool unlocked, bool completed, LevelSelectionManager* manager);
    // Completed: the finished mark only. Otherwise the number, and the arrow while unlocked.
    void UpdateVisual();

    bool IsUnlocked() const { return isUnlocked_; }
    bool IsCompleted() const { return isCompleted_; }
    bool IsInteractable() const { return interactable_; }

    void OnPointerClick(const engine::PointerEventData& data) override;

private:
    int _levelId = 0;
    engine::Ref<engine::GameObject> _completeObj;
    engine::Ref<engine::GameObject> _arrowObj;
    engine::Ref<engine::GameObject> _numberObj;

    engine::Ref<LevelSelectionManager> manager_;
    bool interactable_ = false;
    bool isUnlocked_ = false;
    bool isCompleted_ = false;

    TESS_FIELDS(LevelNode, _levelId, _completeObj, _arrowObj, _numberObj)
};
