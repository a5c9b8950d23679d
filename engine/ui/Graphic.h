#pragma once
// Graphic: what every drawn UI element shares (colour, taking taps, material), and Image, a
// picture (or a plain rectangle without one) tinted by its colour.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SlicedImage.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine {

class Camera;
class Canvas;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;          // receives taps
    std::shared_ptr<Material> material; // none: the default UI shader

    void Awake() override;
    RectTransform* rectTransform() const;
    Canvas* canvas() const; // the nearest enclosing canvas
    const Material& materialForRendering() const;

    // The per-element hit test: false lets the tap through to what lies beneath. Called only
    // for points inside the element's rectangle.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const;

    // Preferred size for layout containers and content fitting (0 when it has no opinion).
    virtual float preferredWidth() const { return 0; }
    virtual float preferredHeight() const { return 0; }

    TESS_FIELDS(Graphic, color, raycastTarget, material)
};

// Simple stretches the whole picture over the rectangle; Sliced keeps the picture's border (its
// corners) at their size and stretches only the edges and the middle (see SlicedImage.h).
enum class ImageType { Simple = 0, Sliced = 1 };
template <> struct EnumNames<ImageType> {
    static constexpr bool DEFINED = true;
    static constexpr std::pair<ImageType, const char*> NAMES[] = {{ImageType::Simple, "Simple"},
                                                                  {ImageType::Sliced, "Sliced"}};
};
template <> struct FloatArrayField<SpriteBorder> : std::integral_constant<int, 4> {};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    bool preserveAspect = false; // keep the picture's aspect ratio inside the rectangle (Simple only)
    // (Not "type": a scene file names the component with that key.)
    ImageType imageType = ImageType::Simple;
    // Sliced: the picture's border in its own pixels, [left, bottom, right, top].
    SpriteBorder border;
    // Sliced: picture pixels per canvas unit of the border (2 for pictures drawn at double size).
    float pixelsPerUnitMultiplier = 1;

    bool IsSliced() const { return imageType == ImageType::Sliced && sprite && !border.IsZero(); }

    // Sizes the element to the picture's pixel size.
    void SetNativeSize();
    // Where the picture lands inside the rectangle (local space), honouring preserveAspect.
    Rect DrawRect(const Rect& rect) const;

    float preferredWidth() const override { return sprite ? static_cast<float>(sprite->width()) : 0; }
    float preferredHeight() const override { return sprite ? static_cast<float>(sprite->height()) : 0; }

    TESS_FIELDS_INHERIT(Image, Graphic, sprite, preserveAspect, imageType, border, pixelsPerUnitMultiplier)
};

} // namespace engine
