// Text layout and rasterising for labels: the font cache, UTF-8 decoding, greedy line breaking
// fed glyph by glyph, and drawing the lines into one picture no larger than the raster bounds.
#include "engine/ui/internal/TextRender.h"

#include "engine/core/Log.h"
#include "engine/ui/internal/Font.h"
#include "engine/ui/internal/RichText.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cmath>
#include <functional>
#include <limits>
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

// Receives each laid-out line; returning false asks for no more.
using LineSink = std::function<bool(Line&&)>;

// Greedy line breaking fed one glyph at a time: only the line being filled is held as glyphs, so
// a text of megabytes never sits in memory as a glyph list. Breaks after the last space or at
// any CJK character that fits. With a clip width, glyphs past it are dropped up to the next line
// break (nothing there could be drawn).
class LineBreaker {
public:
    LineBreaker(const TextStyle& style, const std::vector<TextRun>& runs, int px, float wrapPx, float clipPx,
                LineSink sink)
        : style_(style), runs_(runs), px_(px), wrapPx_(wrapPx), clipPx_(clipPx), sink_(std::move(sink)) {}

    // False once the sink wants no more lines.
    bool Add(uint32_t cp, size_t run, std::string_view utf8) {
        if (skipping_) return true;
        const bool measured = wrapPx_ > 0 || clipPx_ > 0;
        const float advance = measured ? advanceOf(openFont(style_, runs_[run].bold, px_), cp) : 0;
        if (wrapPx_ > 0 && !glyphs_.empty() && width_ + advance > wrapPx_ && cp != ' ') {
            size_t cut = glyphs_.size();
            for (size_t k = glyphs_.size(); k > 0; --k) {
                if (glyphs_[k - 1].cp == ' ' || breaksAnywhere(glyphs_[k - 1].cp) || breaksAnywhere(cp)) {
                    cut = k;
                    break;
                }
            }
            std::vector<Glyph> rest(glyphs_.begin() + static_cast<long>(cut), glyphs_.end());
            glyphs_.resize(cut);
            while (!glyphs_.empty() && glyphs_.back().cp == ' ')
                glyphs_.pop_back();
            if (!EndLine()) return false;
            glyphs_ = std::move(rest);
            for (auto& x : glyphs_)
                width_ += x.advance;
        }
        if (clipPx_ > 0 && width_ + advance > clipPx_) {
            skipping_ = clipped_ = true;
            return true;
        }
        glyphs_.push_back({cp, run, utf8, advance});
        width_ += advance;
        // Unwrapped glyphs are never cut again: move them into the line's pieces as they come.
        if (wrapPx_ <= 0 && glyphs_.size() >= 4096) Flush();
        return true;
    }
    // A line break in the text, or its end. False once the sink wants no more lines.
    bool EndLine() {
        Flush();
        for (auto& p : line_.pieces) {
            int w = 0;
            if (TTF_Font* f = openFont(style_, p.bold, px_)) TTF_SizeUTF8(f, p.text.c_str(), &w, nullptr);
            p.width = static_cast<float>(w);
            line_.width += p.width;
        }
        bool more = sink_(std::move(line_));
        line_ = Line{};
        width_ = 0;
        skipping_ = false;
        return more;
    }
    bool Clipped() const { return clipped_; }

private:
    struct Glyph {
        uint32_t cp;
        size_t run;
        std::string_view utf8;
        float advance;
    };
    void Flush() {
        for (auto& g : glyphs_) {
            const TextRun& r = runs_[g.run];
            if (line_.pieces.empty() || line_.pieces.back().color != r.color ||
                line_.pieces.back().bold != r.bold)
                line_.pieces.push_back({"", r.color, r.bold, 0});
            line_.pieces.back().text += g.utf8;
        }
        glyphs_.clear();
    }

    const TextStyle& style_;
    const std::vector<TextRun>& runs_;
    int px_;
    float wrapPx_, clipPx_;
    LineSink sink_;
    std::vector<Glyph> glyphs_;
    float width_ = 0;
    Line line_;
    bool skipping_ = false, clipped_ = false;
};

// Lays out at pixel size `px` (widths in pixels of that size) and hands each line to the sink.
// Returns whether glyphs were dropped at the clip width.
bool layout(const TextStyle& style, std::string_view text, int px, float wrapPx, float clipPx,
            LineSink sink) {
    std::vector<TextRun> runs = style.richText
                                    ? ParseRichText(text, style.color, style.bold)
                                    : std::vector<TextRun>{{std::string(text), style.color, style.bold}};
    LineBreaker breaker(style, runs, px, wrapPx, clipPx, std::move(sink));
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& s = runs[r].text;
        for (size_t i = 0; i < s.size();) {
            size_t start = i;
            uint32_t cp = nextCodePoint(s, i);
            if (cp == '\r') continue;
            bool more = cp == '\n' ? breaker.EndLine()
                                   : breaker.Add(cp, r, std::string_view(s).substr(start, i - start));
            if (!more) return breaker.Clipped();
        }
    }
    breaker.EndLine();
    return breaker.Clipped();
}

float lineHeight(const TextStyle& style, int px) {
    TTF_Font* f = openFont(style, style.bold, px);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) * style.lineSpacing : 0;
}

// Copies one rendered piece into the label's pixels at (x0, y0), clipped to W x H.
void blitPiece(const SDL_Surface& rgba, float tagAlpha, int x0, int y0, int W, int H,
               std::vector<uint32_t>& pixels) {
    for (int yy = 0; yy < rgba.h && y0 + yy < H; ++yy) {
        const auto* row =
            reinterpret_cast<const uint8_t*>(rgba.pixels) + static_cast<ptrdiff_t>(yy) * rgba.pitch;
        for (int xx = 0; xx < rgba.w && x0 + xx < W; ++xx) {
            if (x0 + xx < 0) continue;
            const uint8_t* sp = row + xx * 4;
            uint8_t a = static_cast<uint8_t>(std::lround(sp[3] * tagAlpha));
            if (a == 0) continue;
            auto& dst =
                pixels[static_cast<size_t>(y0 + yy) * static_cast<size_t>(W) + static_cast<size_t>(x0 + xx)];
            uint8_t* dp = reinterpret_cast<uint8_t*>(&dst);
            if (dp[3] == 0 || a == 255) {
                dp[0] = sp[0], dp[1] = sp[1], dp[2] = sp[2], dp[3] = a;
            } else { // straight-alpha "over" where glyphs of two pieces touch
                float sa = a / 255.0f, da = dp[3] / 255.0f, oa = sa + da * (1 - sa);
                for (int k = 0; k < 3; ++k)
                    dp[k] = static_cast<uint8_t>(std::lround((sp[k] * sa + dp[k] * da * (1 - sa)) / oa));
                dp[3] = static_cast<uint8_t>(std::lround(oa * 255));
            }
        }
    }
}

TextBlock build(const TextStyle& style, std::string_view text, float scale, bool draw) {
    TextBlock block;
    if (scale <= 0) scale = 1;
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(style.fontSize) * scale)));
    float unit =
        static_cast<float>(px) / static_cast<float>(std::max(1, style.fontSize)); // pixels per canvas unit
    float lh = lineHeight(style, px);
    if (text.empty() || lh <= 0) return block;

    // Measuring and drawing keep the same lines: those that fit in the largest raster at this
    // pixel size. The rest could never show, and laying it out would cost seconds for a
    // megabyte of text.
    const auto side = static_cast<float>(MAX_TEXT_RASTER_SIDE);
    const size_t maxLines = std::max<size_t>(1, static_cast<size_t>(side / lh));
    std::vector<Line> lines;
    float maxW = 0;
    bool clipped = false;
    const bool cutWide = layout(style, text, px, style.wrapWidth * unit, side, [&](Line&& line) {
        if (lines.size() == maxLines) {
            clipped = true; // more lines than the raster holds
            return false;
        }
        maxW = std::max(maxW, line.width);
        lines.push_back(std::move(line));
        return true;
    });
    clipped = clipped || cutWide;
    // Wide lines leave fewer rows inside the pixel budget.
    const auto width = static_cast<int64_t>(std::ceil(std::min(maxW, side)));
    const auto rows =
        static_cast<size_t>(static_cast<float>(MAX_TEXT_RASTER_PIXELS / std::max<int64_t>(1, width)) / lh);
    if (lines.size() > std::max<size_t>(1, rows)) {
        lines.resize(std::max<size_t>(1, rows));
        clipped = true;
        maxW = 0;
        for (auto& l : lines)
            maxW = std::max(maxW, l.width);
    }
    maxW = std::min(maxW, side);
    block.width = maxW / unit;
    block.height = lh * static_cast<float>(lines.size()) / unit;
    block.clipped = clipped;
    if (!draw || maxW <= 0) return block;

    int W = static_cast<int>(std::ceil(maxW)),
        H = std::min(MAX_TEXT_RASTER_SIDE,
                     static_cast<int>(std::ceil(lh * static_cast<float>(lines.size()))));
    std::vector<uint32_t> pixels(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = std::max(0.0f, (maxW - lines[li].width) * style.hAlign);
        int y0 = static_cast<int>(lh * static_cast<float>(li));
        for (auto& p : lines[li].pieces) {
            if (x >= static_cast<float>(W)) break;
            TTF_Font* f = openFont(style, p.bold, px);
            SDL_Color c{static_cast<Uint8>(std::lround(Clamp01(p.color.r) * 255)),
                        static_cast<Uint8>(std::lround(Clamp01(p.color.g) * 255)),
                        static_cast<Uint8>(std::lround(Clamp01(p.color.b) * 255)), 255};
            SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, p.text.c_str(), c) : nullptr;
            SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (s) SDL_FreeSurface(s);
            if (rgba) {
                blitPiece(*rgba, Clamp01(p.color.a), static_cast<int>(x), y0, W, H, pixels);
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
