/*
 * Checks how CleanContent picks the useful text out of a model's reply, calling it as a static
 * function with no scene or server. A table of short replies fixes the rules: the first closed
 * fence wins, a json tag in any case is dropped, and without a closed fence the whole text is
 * kept, trimmed. A second test feeds replies of about 100,000 characters through the same three
 * paths.
 */
#include "Scripts/Common/DeepSeekChatManager.h"

#include <gtest/gtest.h>

namespace {

TEST(CleanContentTest, TakesTheFirstFencedBlockOrTheWholeTextTrimmed) {
    const std::string F = "```";
    struct Case {
        const char* name;
        std::string raw;
        std::string expected;
    } cases[] = {
        {"empty stays empty", "", ""},
        {"white space only is trimmed to nothing", " \n\t ", ""},
        {"plain text is trimmed", "  {\"passed\":true}\n", "{\"passed\":true}"},
        {"json tag", F + "json\n{\"passed\":true}\n" + F, "{\"passed\":true}"},
        {"JSON tag in capitals", F + "JSON\n{\"a\":1}\n" + F, "{\"a\":1}"},
        {"mixed-case tag", F + "JsOn {\"a\":1} " + F, "{\"a\":1}"},
        {"no tag", F + "\n  {\"a\":1}  \n" + F, "{\"a\":1}"},
        {"text around the block", "Here you go:\n" + F + "json\n{\"a\":1}\n" + F + "\nThanks!", "{\"a\":1}"},
        {"first of two blocks", F + "json\n{\"first\":1}\n" + F + " and " + F + "json\n{\"second\":2}\n" + F,
         "{\"first\":1}"},
        {"another tag stays in the text", F + "javascript\nvar a = 1;\n" + F, "javascript\nvar a = 1;"},
        {"tag glued to text", F + "jsonx" + F, "x"},
        {"never closed keeps everything", "  " + F + "json\n{\"a\":1}\n", F + "json\n{\"a\":1}"},
        {"empty block", F + F, ""},
        {"empty json block", F + "json\n\n" + F, ""},
        {"six backticks", "``````", ""},
        {"inner backticks", F + "a `b` c" + F, "a `b` c"},
        {"unicode white space around", "\u3000" + F + "json\u00a0{\"f\":\"好\"}\u2003" + F + "\u3000",
         "{\"f\":\"好\"}"},
        {"chinese text inside", F + "json\n{\"feedback\":\"很好！Good.\"}\n" + F,
         "{\"feedback\":\"很好！Good.\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeepSeekChatManager::CleanContent(c.raw), c.expected) << c.name;
}

// None of these texts has white space at its outer ends, so trimming takes nothing off and the
// result can be compared with the input itself.
TEST(CleanContentTest, HandlesAHundredThousandCharacterReply) {
    // A regex engine that recurses per character overflows the stack on replies this long.
    const std::string inner = "{\"feedback\":\"" + std::string(100000, 'a') + "\"}";
    EXPECT_EQ(DeepSeekChatManager::CleanContent("```json\n" + inner + "\n```"), inner);
    const std::string unfenced(100000, 'b');
    EXPECT_EQ(DeepSeekChatManager::CleanContent(unfenced), unfenced);
    // The long white space run stands behind an opening fence that has no partner. The search for
    // a closing fence has to fail across all of it and fall back to the whole text.
    const std::string neverClosed = "```" + std::string(100000, '\n') + "x";
    EXPECT_EQ(DeepSeekChatManager::CleanContent(neverClosed), neverClosed);
}

} // namespace
