#pragma once
// Label: a UI text element (registered as "Label"; engine::Text is the text-helper namespace).
// UTF-8 text in Noto Sans CJK (Chinese, pinyin tone vowels), with size, colour, alignment, line
// breaks ('\n', and wrapping at the element's width when `wrap` is on) and rich-text colour and
// bold tags. The label is rasterised again only when its text or style changes (or the canvas
// scale does); changing only the colour's alpha never rasterises.
#include "engine/ui/Graphic.h"
#include "engine/ui/internal/Font.h"
#include "engine/ui/internal/TextRender.h"

#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <> struct EnumNames<TextAnchor> {
    static constexpr bool DEFINED = true;
    static constexpr std::pair<TextAnchor, const char*> NAMES[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
};
// Where an alignment puts content inside a box: (0,1) upper left … (1,0) lower right.
Vector2 AlignmentFactors(TextAnchor a);

enum class FontStyle { Normal = 0, Bold = 1 };
template <> struct EnumNames<FontStyle> {
    static constexpr bool DEFINED = true;
    static constexpr std::pair<FontStyle, const char*> NAMES[] = {{FontStyle::Normal, "Normal"},
                                                                  {FontStyle::Bold, "Bold"}};
};

class Label : public Graphic {
public:
    std::string text;
    std::shared_ptr<FontAsset> font; // none: the UI font (Noto Sans CJK)
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true; // wrap lines at the element's width
    float lineSpacing = 1;

    void SetText(std::string t) { text = std::move(t); }
    // Width of the longest line without wrapping, and height of the lines wrapped at the
    // current width; always current (the layout is measured again when anything changed).
    float preferredWidth() const override;
    float preferredHeight() const override;
    // Lays the text out now (a no-op kept for callers that refresh before measuring).
    void Rebuild() const { (void)preferredWidth(); }

    // The picture of the label at `scale` pixels per unit, and its size in canvas units. A text
    // too large for one picture (MAX_TEXT_RASTER_SIDE, MAX_TEXT_RASTER_PIXELS) draws what fits,
    // and the label logs one warning for it in its life.
    const TextBlock& Raster(float scale) const;

    TESS_FIELDS_INHERIT(Label, Graphic, text, font, fontSize, fontStyle, alignment, richText, wrap,
                        lineSpacing)

private:
    TextStyle StyleFor(float wrapWidth) const;
    mutable std::string measuredText_, rasterText_;
    mutable TextStyle measuredStyle_{}, rasterStyle_{};
    mutable TextBlock measured_{};
    mutable float heightWrap_ = -1, rasterScale_ = 0;
    mutable float measuredHeight_ = 0;
    mutable TextBlock raster_{};
    mutable bool warnedClipped_ = false;
};

} // namespace engine
