/*
 * Checks how rich text splits into coloured and bold runs, and how a Label's preferred size
 * follows its text, style, tags and width. The parser cases call ParseRichText directly, while the
 * measuring cases build a Label through MakeLabel, change its fields and read the size again
 * without running a frame. Expected sizes are worked out from the font size or from an earlier
 * measurement of the same label.
 */
#include "engine/ui/RichText.h"
#include "engine/ui/TextRender.h"
#include "tests/engine/ui/UiTest.h"

namespace uitest {
namespace {

class TextTest : public UiTest {
protected:
    Label* MakeLabel(const std::string& text, int size = 40) {
        auto* l = MakeElement("Label", MakeCanvas(), {0, 0}, {1000, 100})->AddComponent<Label>();
        l->text = text;
        l->fontSize = size;
        return l;
    }
};

TEST(RichTextTest, ColourAndBoldTagsNestAndUnknownTagsStay) {
    const Color base{0.1f, 0.2f, 0.3f, 1};
    const Color grey{0xCA / 255.0f, 0xC9 / 255.0f, 0xC9 / 255.0f, 1};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // A closing tag with nothing open is dropped. A colour of the wrong length leaves its opening
    // tag in the text, yet its closing tag still goes.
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRichText(c.text, base, false), c.runs) << c.text;
}

TEST_F(TextTest, ChineseAndPinyinMeasureAndRender) {
    // The widths below mean nothing if the font lacks these glyphs, so the test stops here.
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
    // With tags off, the markup itself is measured as ordinary characters.
    EXPECT_GT(l->preferredWidth(), chinese + 100);
}

TEST_F(TextTest, LineBreaksAndWrappingSetThePreferredHeight) {
    Label* l = MakeLabel("一", 20);
    float one = l->preferredHeight();
    ASSERT_GT(one, 20);
    l->text = "一\n二\n三";
    EXPECT_NEAR(l->preferredHeight(), 3 * one, 0.5f);
    EXPECT_NEAR(l->preferredWidth(), 20, 1);
    l->text = "一二三四五六七八九十";
    l->rectTransform()->sizeDelta = {100, 100};
    // Ten characters of 20 make 200; at a width of 100 five fit on a line, giving two lines.
    EXPECT_NEAR(l->preferredWidth(), 200, 1) << "preferred width ignores wrapping";
    EXPECT_NEAR(l->preferredHeight(), 2 * one, 0.5f) << "wrapped at the element's width";
    l->wrap = false;
    EXPECT_NEAR(l->preferredHeight(), one, 0.5f);
    l->text = "";
    EXPECT_EQ(l->preferredWidth(), 0);
    // Empty text has no height at all, not that of one blank line.
    EXPECT_EQ(l->preferredHeight(), 0);
}

} // namespace
} // namespace uitest
