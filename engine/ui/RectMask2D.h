#pragma once
// Clips the drawing and the taps of everything below it to its own rectangle (its screen-aligned
// bounds); scroll views put one on their viewport.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class RectMask2D : public Component {
public:
    void Awake() override;
};

} // namespace engine
