/*
 * Works out which level a map node stands for, shows its state and routes taps on it. The
 * manager's Setup call hands in both flags and itself, UpdateVisual turns the flags into marks and
 * derives interactable_, and OnPointerClick reads that flag to choose between the preview and the
 * locked toast. Until Setup has supplied a manager, a tap does nothing.
 */
#include "LevelSelection/LevelNode.h"

#include "Common/FloatingText.h"
#include "LevelSelection/LevelSelectionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <charconv>

using namespace engine;

TESS_COMPONENT(LevelNode);

// A levelId in range wins over the name. With levelId 0, "Node3" parses to n = 3 and gives 3,
// while "Node9" parses but fails the range test, so 0 comes back.
int LevelNode::LevelIdFor(int levelId, std::string_view objectName) {
    if (levelId >= 1 && levelId <= TROPHY_ID) return levelId;
    if (objectName == "NodeTrophy") return TROPHY_ID;
    constexpr std::string_view prefix = "Node";
    if (objectName.substr(0, prefix.size()) == prefix && objectName.size() > prefix.size()) {
        std::string_view rest = objectName.substr(prefix.size());
        int n = 0;
        // from_chars does not throw: a number too large for int is reported through ec, and the
        // name then counts as unusable.
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        // The whole rest must be the number ("Node3", not "Node3b").
        if (ec == std::errc() && end == rest.data() + rest.size() && n >= 1 && n <= TROPHY_ID) return n;
    }
    return levelId;
}

int LevelNode::LevelId() const {
    return LevelIdFor(_levelId, gameObject().name());
}

void LevelNode::Setup(int levelId, bool unlocked, bool completed, LevelSelectionManager* manager) {
    _levelId = levelId;
    isUnlocked_ = unlocked;
    isCompleted_ = completed;
    manager_ = manager;
    UpdateVisual();
}

void LevelNode::UpdateVisual() {
    auto show = [](const Ref<GameObject>& obj, bool on) {
        if (auto* go = obj.Get()) go->SetActive(on);
    };
    if (isCompleted_) {
        show(_completeObj, true);
        show(_arrowObj, false);
        show(_numberObj, false);
    } else {
        show(_completeObj, false);
        show(_arrowObj, isUnlocked_);
        show(_numberObj, true);
    }
    // A finished level can be played again while it stays unlocked.
    interactable_ = isUnlocked_;
}

void LevelNode::OnPointerClick(const PointerEventData&) {
    LevelSelectionManager* manager = manager_.Get();
    if (!manager) return;
    if (interactable_) {
        manager->OnNodeClicked(LevelId());
        return;
    }
    FloatingText::Show(LOCKED_TOAST, gameObject().GetComponent<RectTransform>(),
                       LevelSelectionManager::TOAST_COLOR, LevelSelectionManager::TOAST_FONT_SIZE);
}
