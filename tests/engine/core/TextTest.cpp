// Masking credentials out of texts that come back from a service.
#include "engine/core/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(TextMaskSecrets, MasksEverySecretWholeAndSkipsBlankOnes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> secrets;
        std::string masked;
    };
    // Order matters in the second row: masking "abc" first would leave "***123xyz" and show the
    // rest of the longer secret. In the third, the secret has to be found both with its spaces and
    // trimmed. U+3000, the ideographic space, counts as blank like the ASCII one.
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
