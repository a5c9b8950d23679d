#pragma once
// Rich-text runs of a label: <color=#RRGGBB> / <color=#RRGGBBAA> / <color=name> … </color> and
// <b> … </b>, nested. A tag that is not understood stays in the text as written; a closing tag
// without its opening is dropped.
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool baseBold);
// "#CAC9C9", "#CAC9C980", "red": false when not a colour.
bool ParseHtmlColor(std::string_view text, Color& out);

} // namespace engine
