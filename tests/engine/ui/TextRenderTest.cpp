#include "engine/ui/internal/TextRender.h"
#include "engine/ui/internal/RichText.h"
#include "tests/engine/ui/UiTest.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string_view>

namespace uitest {
namespace {

class TextRenderTest : public UiTest {
protected:
    Label* MakeLabel(const std::string& text, int size = 40) {
        auto* l = MakeElement("Label", MakeCanvas(), {0, 0}, {1000, 100})->AddComponent<Label>();
        l->text = text;
        l->fontSize = size;
        return l;
    }
};

TEST(TextRenderRichTextTest, ColourAndBoldTagsNestAndUnknownTagsStay) {
    const Color base{0.1f, 0.2f, 0.3f, 1};
    const Color grey{0xCA / 255.0f, 0xC9 / 255.0f, 0xC9 / 255.0f, 1};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", base, false}}},
        {"<color=#CAC9C9>Time Cost:</color> 01:02.03",
         {{"Time Cost:", grey, false}, {" 01:02.03", base, false}}},
        {"a<b>b<color=red>c</color></b>d",
         {{"a", base, false}, {"b", base, true}, {"c", {1, 0, 0, 1}, true}, {"d", base, false}}},
        {"<color=#FF000080>x</color>", {{"x", {1, 0, 0, 128 / 255.0f}, false}}},
        {"1 < 2 <i>z</i>", {{"1 < 2 <i>z</i>", base, false}}},
        {"</b></color>end", {{"end", base, false}}},
        {"<color=#12>bad</color>", {{"<color=#12>bad", base, false}}},
        {"你<b>好</b>", {{"你", base, false}, {"好", base, true}}},
        // A '<' whose first '>' closes a later tag stays text; the later tag still counts.
        {"a<b<b>c", {{"a<b", base, false}, {"c", base, true}}},
        {"<<b>>", {{"<", base, false}, {">", base, true}}},
        {"x < y <b>z</b> <", {{"x < y ", base, false}, {"z", base, true}, {" <", base, false}}},
        {"<", {{"<", base, false}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRichText(c.text, base, false), c.runs) << c.text;
}

// Labels are rich by default, so a reply of megabytes full of '<' is scanned at the label's first
// frame. The scan looks for each tag's end once per stretch of text, not once per '<'.
TEST(TextRenderRichTextTest, ATextOfMegabytesOfOpenTagsIsOneRun) {
    const Color base{0.1f, 0.2f, 0.3f, 1};
    const size_t size = 9 * 1024 * 1024;
    struct Case {
        const char* what;
        std::string text;
        std::vector<TextRun> runs;
    };
    const std::string opens(size, '<');
    const std::string spaced = [&] {
        std::string t;
        while (t.size() < size)
            t += "a <b ";
        return t;
    }();
    const Case cases[] = {
        {"no '>' at all", opens, {{opens, base, false}}},
        {"one '>' at the very end", spaced + ">", {{spaced + ">", base, false}}},
        {"a tag at the very end", opens + "<b>x", {{opens, base, false}, {"x", base, true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRichText(c.text, base, false), c.runs) << c.what;
}

TEST_F(TextRenderTest, ChineseAndPinyinMeasureAndRender) {
    ASSERT_TRUE(FontHasGlyphs("你好中文āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜü"))
        << "Noto Sans CJK SC with the tone vowels";
    Label* l = MakeLabel("你好");
    EXPECT_NEAR(l->preferredWidth(), 80, 1) << "CJK characters advance one em";
    float chinese = l->preferredWidth();
    l->text = "nǐ hǎo";
    float pinyin = l->preferredWidth();
    EXPECT_GT(pinyin, 40);
    l->text = "你好nǐ hǎo";
    EXPECT_NEAR(l->preferredWidth(), chinese + pinyin, 1) << "preferred width is current after each change";
    // Tone marks sit on the vowel without widening it.
    l->text = "lü";
    float plain = l->preferredWidth();
    l->text = "lǜ";
    EXPECT_NEAR(l->preferredWidth(), plain, 0.5f);
    l->fontStyle = FontStyle::Bold;
    EXPECT_GE(l->preferredWidth(), plain);
    // Tags take no width.
    l->fontStyle = FontStyle::Normal;
    l->text = "<color=#CAC9C9>你</color><b></b>好";
    EXPECT_NEAR(l->preferredWidth(), chinese, 1);
    l->richText = false;
    EXPECT_GT(l->preferredWidth(), chinese + 100);
}

TEST_F(TextRenderTest, LineBreaksAndWrappingSetThePreferredHeight) {
    Label* l = MakeLabel("一", 20);
    float one = l->preferredHeight();
    ASSERT_GT(one, 20);
    l->text = "一\n二\n三";
    EXPECT_NEAR(l->preferredHeight(), 3 * one, 0.5f);
    EXPECT_NEAR(l->preferredWidth(), 20, 1);
    l->text = "一二三四五六七八九十";
    l->rectTransform()->sizeDelta = {100, 100};
    EXPECT_NEAR(l->preferredWidth(), 200, 1) << "preferred width ignores wrapping";
    EXPECT_NEAR(l->preferredHeight(), 2 * one, 0.5f) << "wrapped at the element's width";
    l->wrap = false;
    EXPECT_NEAR(l->preferredHeight(), one, 0.5f);
    l->text = "";
    EXPECT_EQ(l->preferredWidth(), 0);
    EXPECT_EQ(l->preferredHeight(), 0);
}

std::string Repeat(std::string_view piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Whether any pixel of rows [y0, y1) of a raster carries ink.
bool HasInk(const Sprite& raster, int y0, int y1) {
    for (int y = y0; y < std::min(y1, raster.height()); ++y)
        for (int x = 0; x < raster.width(); ++x)
            if (raster.Pixels()[static_cast<size_t>(y * raster.width() + x)] >> 24) return true;
    return false;
}

// A text too large for one picture draws its start inside the raster bounds; a screenful of text,
// even at three pixels per unit, draws whole.
TEST(TextRenderRasterTest, TooLargeATextDrawsWhatFitsInsideTheBounds) {
    TextStyle wrapped;
    wrapped.fontSize = 15;
    wrapped.wrapWidth = 600; // the chat screen's history
    TextStyle big;
    big.fontSize = 40;
    TextStyle small;
    small.fontSize = 20;
    const std::string screenful = Repeat("你好，林阿姨穿着红色的裙子。nǐ hǎo\n", 24);
    struct Case {
        const char* what;
        TextStyle style;
        std::string text;
        float scale;
        bool clipped;
    } cases[] = {
        {"a megabyte reply wrapped", wrapped, Repeat("林阿姨穿着红色的裙子。She wears a red skirt. ", 20000),
         1, true},
        {"thousands of lines", big, Repeat("一二三\n", 3000), 1, true},
        {"one very long line", small, Repeat("abcdefghij", 5000), 1, true},
        {"many lines at a large scale", small, Repeat("一二三\n", 200), 3, true},
        {"a screenful at scale 3", small, screenful, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextBlock block = RasterizeText(c.style, c.text, c.scale);
        ASSERT_TRUE(block.raster);
        const Sprite& r = *block.raster;
        EXPECT_EQ(block.clipped, c.clipped);
        EXPECT_LE(r.width(), MAX_TEXT_RASTER_SIDE);
        EXPECT_LE(r.height(), MAX_TEXT_RASTER_SIDE);
        EXPECT_LE(int64_t{r.width()} * r.height(), MAX_TEXT_RASTER_PIXELS);
        // The block's size is the drawn picture's, so it is not stretched when drawn.
        EXPECT_NEAR(block.width * c.scale, r.width(), 1.5f);
        EXPECT_NEAR(block.height * c.scale, r.height(), 1.5f);
        EXPECT_TRUE(HasInk(r, 0, c.style.fontSize * static_cast<int>(c.scale))) << "the first line shows";
        if (!c.clipped) EXPECT_NEAR(block.height, MeasureText(c.style, c.text).height, 0.5f);
    }
}

// What fits is drawn exactly as those lines alone would be, and the measure is that of the part
// drawn at one pixel per unit, so a scroll view ends where the picture does.
TEST(TextRenderRasterTest, TheDrawnPartMatchesTheSameLinesDrawnAlone) {
    TextStyle style;
    style.fontSize = 40;
    const std::string text = Repeat("一二三 abc\n", 3000);
    const TextBlock whole = RasterizeText(style, text, 1);
    const TextBlock few = RasterizeText(style, Repeat("一二三 abc\n", 9) + "一二三 abc", 1);
    ASSERT_TRUE(whole.raster && few.raster);
    ASSERT_TRUE(whole.clipped);
    ASSERT_EQ(whole.raster->width(), few.raster->width());
    const size_t rows = static_cast<size_t>(few.raster->height()) * static_cast<size_t>(few.raster->width());
    EXPECT_TRUE(std::equal(few.raster->Pixels().begin(),
                           few.raster->Pixels().begin() + static_cast<long>(rows),
                           whole.raster->Pixels().begin()));
    EXPECT_TRUE(HasInk(*whole.raster, whole.raster->height() - 80, whole.raster->height()))
        << "lines down to the bottom of the raster";
    const TextBlock measured = MeasureText(style, text);
    EXPECT_TRUE(measured.clipped);
    EXPECT_EQ(measured.width, whole.width);
    EXPECT_EQ(measured.height, whole.height);
    EXPECT_GT(measured.height, MAX_TEXT_RASTER_SIDE - 2 * few.height / 10);
}

// On screen: the label draws its start and warns once in its life, however often the text grows.
TEST_F(TextRenderTest, AHugeLabelDrawsItsStartAndWarnsOnce) {
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    UiRenderer::SetCurrent(renderer.get());
    LogCapture log;
    Label* normal = MakeLabel("你好");
    normal->rectTransform()->anchoredPosition = {0, 200};
    Label* huge = MakeLabel(Repeat("林阿姨穿着红色的裙子。\n", 100000), 20);
    huge->color = Color::Black();
    huge->alignment = TextAnchor::UpperLeft;
    Frames(1);
    auto count = [&] {
        int n = 0;
        for (auto& line : log.Lines())
            n += line.level == LogLevel::Warning && line.text.find("[Label] 'Label'") != std::string::npos;
        return n;
    };
    EXPECT_EQ(count(), 1) << log.All();
    huge->text += Repeat("再来一行。\n", 1000);
    Frames(2);
    EXPECT_EQ(count(), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "the small label draws without a word";
    // The first line shows at the label's upper left: (140, 410) to (360, 360) on the screen.
    const auto px = renderer->ReadPixels();
    bool ink = false;
    for (int y = 330; y < 360 && !ink; ++y)
        for (int x = 140; x < 360 && !ink; ++x)
            ink = PixelAt(px, 1280, 720, x, y).r < 128;
    EXPECT_TRUE(ink);
    UiRenderer::SetCurrent(nullptr);
}

} // namespace
} // namespace uitest
