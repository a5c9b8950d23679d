// The text helpers: trimming and blankness over Unicode white space, UTF-8 repair, UTF-16 lengths,
// and masking credentials out of texts that come back from a service.
#include "engine/core/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Runs tables of inputs through the text helpers and compares each result exactly. The tests share
// no state and can run in any order. Strings go in as UTF-8, and malformed bytes are replaced
// rather than refused, so the UTF-16 lengths are defined for broken text too.
TEST(TextHelpersTest, TrimAndBlankUseTheWholeUnicodeWhiteSpaceSet) {
    struct Case {
        const char* in;
        const char* trimmed;
    };
    const Case cases[] = {
        {"  abc  ", "abc"},
        {"\u3000林阿姨\u3000", "林阿姨"},
        {"\u00A0\t\r\n x y \u2003", "x y"},
        {"\u200Bzero-width\u200B", "\u200Bzero-width\u200B"}, // not white space
        {"", ""},
        {" \u3000 ", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(Text::Trim(c.in), c.trimmed) << c.in;
    EXPECT_TRUE(Text::IsBlank(""));
    EXPECT_TRUE(Text::IsBlank("\u3000\u00A0 \t"));
    // The ideographic full stop is punctuation, so one such character between spaces is enough to
    // make a text not blank.
    EXPECT_FALSE(Text::IsBlank(" 。 "));
}

// Lead bytes F5 to FF begin no UTF-8 sequence at all: each is a bad byte, never a character.
TEST(TextHelpersTest, InvalidUtf8GivesOneReplacementCharacterPerBadByte) {
    struct Case {
        const char* in;
        std::u32string out;
    };
    // Bytes are counted singly, not by sequence: E4 BD lacks its third byte and gives two
    // replacements, while the complete E4 BD A0 in the last row gives one character.
    const Case cases[] = {
        {"\xF8\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"a\xF5\x80\x80\x80", U"a\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFF\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong
        {"\xE4\xBD", U"\uFFFD\uFFFD"},                     // cut short
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xE4\xBD\xA0\xF0\x9F\x98\x80", U"你😀"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Text::ToUtf32(c.in), c.out) << c.in;
}

TEST(TextHelpersTest, LengthsAndIndicesAreInUtf16CodeUnits) {
    struct Case {
        const char* text;
        size_t units;
    };
    // A character above U+FFFF takes a surrogate pair, so the emoji counts 2, and a bad byte
    // counts 1 as its replacement. The last literal is split because "b" is a hex digit and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"你好", 2},
        {"nǐ hǎo", 6},
        {"lǜ", 2},
        {"她穿___的衬衫。", 9},
        {"😀", 2},
        {"a\xFF"
         "b",
         3},
    };
    for (auto& c : cases)
        EXPECT_EQ(Text::Utf16Length(c.text), c.units) << c.text;
    // Index 3 skips "n", "ǐ" and the space, one unit each, although "ǐ" takes two bytes in UTF-8.
    EXPECT_EQ(Text::Utf16Substring("nǐ hǎo", 3, 3), "hǎo");
    EXPECT_EQ(Text::Utf16Substring("她穿蓝色", 2), "蓝色");
    // A start beyond the end gives an empty string, not an error.
    EXPECT_EQ(Text::Utf16Substring("abc", 5), "");
    EXPECT_EQ(Text::FromUtf16(Text::ToUtf16("徐爷爷 😀")), "徐爷爷 😀");
}

TEST(TextHelpersTest, MasksEverySecretWholeAndSkipsBlankOnes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> secrets;
        std::string masked;
    };
    // Masking "abc" first would turn "abc123xyz" into "***123xyz" and leave most of the longer
    // secret readable. The pasted key is matched both with its spaces and trimmed, as a service
    // may quote either form.
    const Case cases[] = {
        {"each secret, every time",
         "id=app-1 key=k-9 again k-9 app-1",
         {"app-1", "k-9"},
         "id=*** key=*** again *** ***"},
        {"a secret containing another is masked whole, whatever the order",
         "token=abc123xyz",
         {"abc", "abc123xyz"},
         "token=***"},
        {"a pasted key with spaces, quoted back trimmed",
         "got ' sk-77 ' and sk-77",
         {" sk-77 "},
         "got '***' and ***"},
        {"blank secrets change nothing", "nothing to hide", {"", "  ", "\u3000"}, "nothing to hide"},
        {"no secrets", "plain", {}, "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::MaskSecrets(c.text, c.secrets), c.masked) << c.name;
}

} // namespace
