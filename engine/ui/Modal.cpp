#include "engine/ui/Modal.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {
TESS_COMPONENT(Modal);
TESS_COMPONENT(AlwaysReachable);

void Modal::Awake() {
    GameObject& self = gameObject();
    self.GetOrAddComponent<RectTransform>();
    // A panel cloned with its backdrop keeps that one rather than stacking a second.
    for (size_t i = 0; i < self.ChildCount() && !backdrop_; ++i)
        if (GameObject* child = self.GetChild(i);
            child->name() == BACKDROP_NAME && child->GetComponent<Image>())
            backdrop_.Reset(child);
    if (backdrop_) return;
    GameObject* go = GameObject::Create(BACKDROP_NAME, &self);
    go->SetAsFirstSibling();
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    go->AddComponent<LayoutElement>()->ignoreLayout = true;
    // Takes the taps that miss the panel, so they reach nothing beneath it.
    go->AddComponent<Image>()->color = BACKDROP_COLOR;
    backdrop_.Reset(go);
}

void Modal::OnDestroy() {
    // Without its panel the backdrop would be an ordinary picture over the panel's rectangle.
    GameObject::Destroy(backdrop_.Get());
}

void AlwaysReachable::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

} // namespace engine
