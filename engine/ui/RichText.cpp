/*
 * Splits marked-up text into runs of one colour and one weight. ParseRichText scans once from left
 * to right, collecting characters in a buffer and keeping a stack of colours and a depth of bold
 * tags; a recognised tag closes the buffer into a run before it changes that state. ParseHtmlColor
 * decides whether a colour tag is valid, and a tag that is not recognised stays in the text as
 * ordinary characters.
 */
#include "engine/ui/internal/RichText.h"

#include <cctype>
#include <utility>

namespace engine {
namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// Takes a lower-case name or # with six or eight hex digits, optionally inside one pair of double
// quotes. out is written only on success. "#ff8000" gives red 1, green 128 / 255 (about 0.5), blue
// 0 and alpha 1.
bool ParseHtmlColor(std::string_view s, Color& out) {
    static const std::pair<std::string_view, Color> NAMED[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    };
    if (!s.empty() && s.front() == '"' && s.size() >= 2 && s.back() == '"') s = s.substr(1, s.size() - 2);
    if (s.empty()) return false;
    if (s[0] != '#') {
        for (auto& [name, c] : NAMED)
            if (name == s) {
                out = c;
                return true;
            }
        return false;
    }
    s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Alpha starts at 1 for the six-digit form, whose loop fills just the first three entries.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool baseBold) {
    std::vector<TextRun> runs;
    // The base colour stays at the bottom of the stack, so colors.back() is valid even after
    // surplus closing tags.
    std::vector<Color> colors{baseColor};
    // A depth, not a flag: in "<b><b>x</b>y</b>" the y is still bold.
    int bold = 0;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        TextRun run{std::move(current), colors.back(), baseBold || bold > 0};
        // A moved-from string has unspecified contents, so it is cleared before more text is
        // added.
        current.clear();
        // Tags that change nothing leave no seam: "a<b></b>c" ends as the single run "ac".
        if (!runs.empty() && runs.back().color == run.color && runs.back().bold == run.bold)
            runs.back().text += run.text;
        else
            runs.push_back(std::move(run));
    };
    // The first '>' at or after each '<' is the same for every '<' before it, so it is searched
    // for once per stretch: a search from every '<' made a text of many '<' and no '>' quadratic.
    size_t close = text.find('>');
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (close != std::string_view::npos && close < i) close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Color c;
                if (tag == "b") {
                    flush();
                    ++bold;
                } else if (tag == "/b") {
                    flush();
                    if (bold > 0) --bold;
                } else if (tag.substr(0, 6) == "color=" && ParseHtmlColor(tag.substr(6), c)) {
                    flush();
                    colors.push_back(c);
                } else if (tag == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the '<' of an unknown tag is taken as text, and the scan resumes right behind it.
        // In "a < b <b>c" the first candidate tag is " b <b", which is no tag, yet the later "<b>"
        // is still found.
        current += text[i++];
    }
    flush();
    return runs;
}

} // namespace engine
