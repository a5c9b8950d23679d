#pragma once
// Group opacity of a UI subtree: its alpha multiplies every graphic below it, and it can stop the
// subtree from taking taps (blocksRaycasts) or from reacting to them (interactable).
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    // When set, groups above this one are not consulted.
    bool ignoreParentGroups = false;

    // Product of the alphas of the groups on obj and above it (1 without any).
    static float EffectiveAlpha(const GameObject& obj);
    // False when a group on obj or above it has blocksRaycasts off.
    static bool BlocksRaycasts(const GameObject& obj);
    // False when a group on obj or above it has interactable off.
    static bool Interactable(const GameObject& obj);

    TESS_FIELDS(CanvasGroup, alpha, blocksRaycasts, interactable, ignoreParentGroups)
};

} // namespace engine
