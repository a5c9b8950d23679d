/*
 * Works out the opacity and input flags of an object by climbing from it through its ancestors.
 * The three queries share one walk and differ in what they gather and when they stop it.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
TESS_COMPONENT(CanvasGroup);

namespace {
// Walks the groups that apply to obj, nearest first, until fn returns false or a group ignores
// its parents.
template <class F> void forEachGroup(const GameObject& obj, F&& fn) {
    for (const GameObject* go = &obj; go; go = go->parent()) {
        for (auto* g : go->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over entirely, its ignoreParentGroups included.
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            // The ignoring group itself still counts, since fn has already run on it.
            if (g->ignoreParentGroups) return;
        }
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
    float a = 1;
    forEachGroup(obj, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& obj) {
    bool blocks = true;
    forEachGroup(obj, [&](const CanvasGroup& g) {
        blocks = g.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

bool CanvasGroup::Interactable(const GameObject& obj) {
    bool on = true;
    forEachGroup(obj, [&](const CanvasGroup& g) {
        on = g.interactable;
        return on;
    });
    return on;
}

} // namespace engine
