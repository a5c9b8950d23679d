#include "Common/ChatService.h"

#include "engine/core/Text.h"

namespace Text = engine::Text;

namespace {
bool EqualsJsonTag(std::string_view s) {
    return s.size() == 4 && Text::ToLowerAscii(s) == "json";
}
} // namespace

std::string ChatService::CleanContent(std::string_view raw) {
    if (raw.empty()) return std::string(raw);
    const std::string t = Text::Trim(raw);
    // The first fence opens the block: no later fence can start one that this one could not,
    // since everything between it and its tag or text is white space.
    const auto open = t.find("```");
    if (open == std::string::npos) return t;
    std::size_t from = open + 3;
    if (EqualsJsonTag(std::string_view(t).substr(from, 4))) from += 4;
    // The shortest run up to the next fence; the white space around it is trimmed away.
    const auto close = t.find("```", from);
    if (close == std::string::npos) return t;
    return Text::Trim(std::string_view(t).substr(from, close - from));
}
