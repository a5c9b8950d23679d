/*
 * Gives graphics their shared lookups and defaults, and lets an Image take its sprite's size or
 * fit the sprite's shape inside a rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {
TESS_COMPONENT(Image);

void Graphic::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

const Material& Graphic::materialForRendering() const {
    // A static default keeps the returned reference valid when no material is set.
    static const Material defaultMaterial;
    return material ? *material : defaultMaterial;
}

bool Graphic::IsRaycastLocationValid(Vector2, const Camera*) const {
    return true;
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite) return;
    // With the anchors at one point, sizeDelta is the whole size, not an addition to a stretched
    // span.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {static_cast<float>(sprite->width()), static_cast<float>(sprite->height())};
}

Rect Image::DrawRect(const Rect& rect) const {
    if (!preserveAspect || IsSliced() || !sprite || sprite->width() <= 0 || sprite->height() <= 0 ||
        rect.width <= 0 || rect.height <= 0)
        return rect;
    float spriteAspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
    float rectAspect = rect.width / rect.height;
    Rect r = rect;
    // The sprite fills the tighter axis and is centred on the other: 200x100 in a 100x100
    // rectangle compares 2 with 1, so the height becomes 50 and y moves by 25.
    if (spriteAspect > rectAspect) {
        r.height = rect.width / spriteAspect;
        r.y = rect.y + (rect.height - r.height) / 2;
    } else {
        r.width = rect.height * spriteAspect;
        r.x = rect.x + (rect.width - r.width) / 2;
    }
    return r;
}

} // namespace engine
