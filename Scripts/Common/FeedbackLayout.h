#pragma once
// How a feedback card holds its message, whatever its length: the card (the text's parent
// element) grows with the text, the text keeping its distance from the card's top and the
// confirm button its distance from the card's bottom, so the button never covers a line. The
// card grows up to the screen's height less a margin and stays inside the screen; a message
// longer than that is set in smaller type until it fits. Each fit starts again from the layout
// the scene gave, so a short message after a long one looks as the scene drew it.
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

class FeedbackLayout {
public:
    static constexpr float SCREEN_MARGIN = 16; // card units kept free above and below the card

    // Lays out the message the label holds now. The scene's layout is taken at the first call.
    // Without a parent element of the text nothing moves; a button that is not a child of the
    // card stays where it is.
    void Fit(engine::Label& text, engine::Button* confirm);

private:
    struct Kept {
        engine::Ref<engine::RectTransform> rt;
        engine::Vector2 sizeDelta, anchoredPosition;
        void Restore() const;
    };
    bool Capture(engine::Label& text, engine::Button* confirm);
    // Screen points per card unit as the card is drawn now; 0 without a canvas or a height.
    float ScreenPointsPerUnit() const;
    // Moves rt vertically so that its edge `top` (or bottom) lies at y in the card's space.
    static void PlaceEdge(engine::RectTransform& rt, bool top, float y);

    bool captured_ = false;
    Kept card_, text_, button_;
    int fontSize_ = 0;
    float cardHeight_ = 0, textHeight_ = 0;
    float topGap_ = 0;    // the card's top edge to the text's top edge
    float bottomGap_ = 0; // the button's bottom edge to the card's bottom edge
};
