#pragma once
// The geometry a dialogue's panel needs to make room for a question and its answers: how much
// height its chat viewport lacks to show a stretch of the log that ends at the content's foot, and
// how far the panel can grow about its pivot and stay inside its parent.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace ChatFit {

// In the viewport's units: how much taller `viewport` must be to show everything drawn of `from`
// (its rectangle and its shown parts), with `gapAbove` over it, down to the foot of `content`;
// 0 when it is tall enough.
float MissingHeight(const engine::RectTransform& viewport, const engine::RectTransform& content,
                    const engine::GameObject& from, float gapAbove);

// The most `panel` can grow taller, in its own units, staying inside its parent's rectangle; no
// limit without a parent element. A panel already past an edge cannot grow towards it.
float RoomToGrow(const engine::RectTransform& panel);

} // namespace ChatFit
