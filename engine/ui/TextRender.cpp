#include "engine/ui/TextRender.h"

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cmath>
#include <map>
#include <tuple>

namespace engine {
namespace {

using FontKey = std::tuple<std::string, int, bool, int>;
// Open fonts live until the process ends (or CloseFonts); closing them then keeps leak checks
// meaningful.
struct FontCache {
    std::map<FontKey, TTF_Font*> map;
    ~FontCache() {
        for (auto& [key, font] : map)
            if (font) TTF_CloseFont(font);
        if (TTF_WasInit()) TTF_Quit();
    }
};
std::map<FontKey, TTF_Font*>& fonts() {
    static FontCache cache;
    return cache.map;
}

// The style's font file (the UI font when it names none) at a pixel size.
TTF_Font* openFont(const TextStyle& style, bool bold, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    const std::string& file = style.fontFile;
    int index = style.fontIndex;
    auto key = std::make_tuple(file, index, bold, pixelSize);
    if (auto it = fonts().find(key); it != fonts().end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("[Font] SDL_ttf: ") + TTF_GetError());
        return nullptr;
    }
    FontFace face = file.empty() ? (bold ? Font::Bold() : Font::Regular()) : FontFace{file, index, bold};
    TTF_Font* font = nullptr;
    if (face.ok()) {
        font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
        if (!font)
            Log::Error("[Font] cannot open '" + face.path + "': " + TTF_GetError());
        else {
            TTF_SetFontKerning(font, 0); // advances then add up to the measured width
            if (face.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
    }
    fonts()[key] = font; // remembered even when null: one error line, not one per label
    return font;
}

// Decodes one UTF-8 code point at i (advancing i); U+FFFD for a broken sequence.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    return cp;
}

bool breaksAnywhere(uint32_t cp) {
    return cp >= 0x2E80;
} // CJK and beyond: a line may break at each

struct Piece { // a run of text on one line with one style
    std::string text;
    Color color;
    bool bold;
    float width;
};
struct Line {
    std::vector<Piece> pieces;
    float width = 0;
};

float advanceOf(TTF_Font* font, uint32_t cp) {
    int adv = 0;
    if (font && TTF_GlyphMetrics32(font, cp, nullptr, nullptr, nullptr, nullptr, &adv) == 0)
        return static_cast<float>(adv);
    return 0;
}

// Lays out at pixel size `px`; widths come out in pixels of that size.
std::vector<Line> layout(const TextStyle& style, std::string_view text, int px, float wrapPx) {
    std::vector<TextRun> runs = style.richText
                                    ? ParseRichText(text, style.color, style.bold)
                                    : std::vector<TextRun>{{std::string(text), style.color, style.bold}};
    struct Glyph {
        uint32_t cp;
        size_t run;
        std::string utf8;
        float advance;
    };
    std::vector<std::vector<Glyph>> rawLines(1);
    for (size_t r = 0; r < runs.size(); ++r) {
        TTF_Font* font = openFont(style, runs[r].bold, px);
        const std::string& s = runs[r].text;
        for (size_t i = 0; i < s.size();) {
            size_t start = i;
            uint32_t cp = nextCodePoint(s, i);
            if (cp == '\r') continue;
            if (cp == '\n') {
                rawLines.emplace_back();
                continue;
            }
            rawLines.back().push_back({cp, r, s.substr(start, i - start), advanceOf(font, cp)});
        }
    }
    // Greedy wrapping: break after the last space or at any CJK character that fits.
    std::vector<std::vector<Glyph>> wrapped;
    for (auto& line : rawLines) {
        if (wrapPx <= 0) {
            wrapped.push_back(std::move(line));
            continue;
        }
        std::vector<Glyph> cur;
        float width = 0;
        for (auto& g : line) {
            if (!cur.empty() && width + g.advance > wrapPx && g.cp != ' ') {
                size_t cut = cur.size();
                for (size_t k = cur.size(); k > 0; --k) {
                    if (cur[k - 1].cp == ' ' || breaksAnywhere(cur[k - 1].cp) || breaksAnywhere(g.cp)) {
                        cut = k;
                        break;
                    }
                }
                std::vector<Glyph> rest(cur.begin() + static_cast<long>(cut), cur.end());
                cur.resize(cut);
                while (!cur.empty() && cur.back().cp == ' ')
                    cur.pop_back();
                wrapped.push_back(std::move(cur));
                cur = std::move(rest);
                width = 0;
                for (auto& x : cur)
                    width += x.advance;
            }
            cur.push_back(g);
            width += g.advance;
        }
        wrapped.push_back(std::move(cur));
    }
    std::vector<Line> lines;
    for (auto& gl : wrapped) {
        Line line;
        for (auto& g : gl) {
            if (line.pieces.empty() || line.pieces.back().color != runs[g.run].color ||
                line.pieces.back().bold != runs[g.run].bold)
                line.pieces.push_back({"", runs[g.run].color, runs[g.run].bold, 0});
            line.pieces.back().text += g.utf8;
        }
        for (auto& p : line.pieces) {
            int w = 0;
            if (TTF_Font* f = openFont(style, p.bold, px)) TTF_SizeUTF8(f, p.text.c_str(), &w, nullptr);
            p.width = static_cast<float>(w);
            line.width += p.width;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

float lineHeight(const TextStyle& style, int px) {
    TTF_Font* f = openFont(style, style.bold, px);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) * style.lineSpacing : 0;
}

TextBlock build(const TextStyle& style, std::string_view text, float scale, bool draw) {
    TextBlock block;
    if (scale <= 0) scale = 1;
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(style.fontSize) * scale)));
    float unit =
        static_cast<float>(px) / static_cast<float>(std::max(1, style.fontSize)); // pixels per canvas unit
    auto lines = layout(style, text, px, style.wrapWidth * unit);
    float lh = lineHeight(style, px);
    float maxW = 0;
    for (auto& l : lines)
        maxW = std::max(maxW, l.width);
    bool empty = text.empty() || lh <= 0;
    block.width = empty ? 0 : maxW / unit;
    block.height = empty ? 0 : lh * static_cast<float>(lines.size()) / unit;
    if (!draw || empty || maxW <= 0) return block;

    int W = static_cast<int>(std::ceil(maxW)),
        H = static_cast<int>(std::ceil(lh * static_cast<float>(lines.size())));
    std::vector<uint32_t> pixels(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = (maxW - lines[li].width) * style.hAlign;
        int y0 = static_cast<int>(lh * static_cast<float>(li));
        for (auto& p : lines[li].pieces) {
            TTF_Font* f = openFont(style, p.bold, px);
            SDL_Color c{static_cast<Uint8>(std::lround(Clamp01(p.color.r) * 255)),
                        static_cast<Uint8>(std::lround(Clamp01(p.color.g) * 255)),
                        static_cast<Uint8>(std::lround(Clamp01(p.color.b) * 255)), 255};
            SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, p.text.c_str(), c) : nullptr;
            SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (s) SDL_FreeSurface(s);
            if (rgba) {
                float tagAlpha = Clamp01(p.color.a);
                int x0 = static_cast<int>(x);
                for (int yy = 0; yy < rgba->h && y0 + yy < H; ++yy) {
                    const auto* row = reinterpret_cast<const uint8_t*>(rgba->pixels) +
                                      static_cast<ptrdiff_t>(yy) * rgba->pitch;
                    for (int xx = 0; xx < rgba->w && x0 + xx < W; ++xx) {
                        if (x0 + xx < 0) continue;
                        const uint8_t* sp = row + xx * 4;
                        uint8_t a = static_cast<uint8_t>(std::lround(sp[3] * tagAlpha));
                        if (a == 0) continue;
                        auto& dst = pixels[static_cast<size_t>(y0 + yy) * static_cast<size_t>(W) +
                                           static_cast<size_t>(x0 + xx)];
                        uint8_t* dp = reinterpret_cast<uint8_t*>(&dst);
                        if (dp[3] == 0 || a == 255) {
                            dp[0] = sp[0], dp[1] = sp[1], dp[2] = sp[2], dp[3] = a;
                        } else { // straight-alpha "over" where glyphs of two pieces touch
                            float sa = a / 255.0f, da = dp[3] / 255.0f, oa = sa + da * (1 - sa);
                            for (int k = 0; k < 3; ++k)
                                dp[k] = static_cast<uint8_t>(
                                    std::lround((sp[k] * sa + dp[k] * da * (1 - sa)) / oa));
                            dp[3] = static_cast<uint8_t>(std::lround(oa * 255));
                        }
                    }
                }
                SDL_FreeSurface(rgba);
            }
            x += p.width;
        }
    }
    block.raster = Sprite::FromPixels("text", W, H, std::move(pixels));
    return block;
}
} // namespace

TextBlock MeasureText(const TextStyle& style, std::string_view text) {
    return build(style, text, 1, false);
}

TextBlock RasterizeText(const TextStyle& style, std::string_view text, float scale) {
    return build(style, text, scale, true);
}

bool FontHasGlyphs(std::string_view text) {
    TTF_Font* f = openFont(TextStyle{}, false, 16);
    if (!f) return false;
    for (size_t i = 0; i < text.size();)
        if (!TTF_GlyphIsProvided32(f, nextCodePoint(text, i))) return false;
    return true;
}

void CloseFonts() {
    for (auto& [key, font] : fonts())
        if (font) TTF_CloseFont(font);
    fonts().clear();
}

} // namespace engine
