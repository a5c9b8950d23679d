/*
 * Measures and rasterises a label's text on demand and caches the results. Each query builds a
 * TextStyle from the current fields and compares it, with the text, against the key of the cached
 * result, so fields can be changed directly without marking anything dirty. preferredHeight and
 * Raster both rely on preferredWidth for the unwrapped width.
 */
#include "engine/ui/Label.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
TESS_COMPONENT(Label);

Vector2 AlignmentFactors(TextAnchor a) {
    int i = static_cast<int>(a);
    // Relies on TextAnchor listing three columns per row, top row first: LowerCenter is 7, so
    // column 1 and row 2 give (0.5, 0).
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

TextStyle Label::StyleFor(float wrapWidth) const {
    TextStyle s;
    if (font) {
        s.fontFile = font->file();
        s.fontIndex = font->faceIndex();
    }
    s.fontSize = fontSize;
    s.bold = fontStyle == FontStyle::Bold;
    s.richText = richText;
    // Alpha is fixed at 1 so that fading a label leaves the style, and with it the cached picture,
    // unchanged.
    s.color = {color.r, color.g, color.b, 1};
    s.lineSpacing = lineSpacing;
    s.wrapWidth = wrapWidth;
    s.hAlign = AlignmentFactors(alignment).x;
    return s;
}

float Label::preferredWidth() const {
    TextStyle s = StyleFor(0);
    s.color = Color::White(); // colour does not change the measure
    if (!(s == measuredStyle_) || measuredText_ != text) {
        measuredStyle_ = s;
        measuredText_ = text;
        measured_ = MeasureText(s, text);
        // A new text or style makes the wrapped height stale; -1 can never equal a real width,
        // which is positive by the time it is compared.
        heightWrap_ = -1;
    }
    return measured_.width;
}

float Label::preferredHeight() const {
    // Must come first: it also brings measured_ and measuredStyle_ up to date, and both are used
    // below.
    float w = preferredWidth();
    float width = wrap && rectTransform() ? rectTransform()->Size().x : 0;
    if (width <= 0 || width >= w) return measured_.height;
    if (heightWrap_ != width) {
        TextStyle s = measuredStyle_;
        s.wrapWidth = width;
        measuredHeight_ = MeasureText(s, text).height;
        heightWrap_ = width;
    }
    return measuredHeight_;
}

const TextBlock& Label::Raster(float scale) const {
    float width = wrap && rectTransform() ? rectTransform()->Size().x : 0;
    // Wrapping only when the text would not fit, so a label sized to its text never wraps
    // because of rounding.
    if (width > 0 && width + 0.5f >= preferredWidth()) width = 0;
    TextStyle s = StyleFor(width);
    // The scale is part of the key because the picture is made of pixels: the same text at another
    // canvas scale needs a new one.
    if (!(s == rasterStyle_) || rasterText_ != text || rasterScale_ != scale) {
        rasterStyle_ = s;
        rasterText_ = text;
        rasterScale_ = scale;
        raster_ = RasterizeText(s, text, scale);
        // Once per label: a history that keeps growing past the cap would repeat it at each line.
        if (raster_.clipped && !warnedClipped_) {
            warnedClipped_ = true;
            Log::Warning("[Label] '" + gameObject().name() + "': text of " + std::to_string(text.size()) +
                         " bytes is larger than a label draws; showing its first " +
                         std::to_string(raster_.raster ? raster_.raster->width() : 0) + " x " +
                         std::to_string(raster_.raster ? raster_.raster->height() : 0) + " pixels");
        }
    }
    // This refers to the label's own cache, so a later call with a changed text, style or scale
    // overwrites what the caller sees.
    return raster_;
}

} // namespace engine
