// The two developer screens' scene files: read strictly (every field known, every reference
// resolved), no credential written into them, and each screen wired to its services.
#include "Audio/VoiceTestUI.h"
#include "Common/DeepSeekChatTestUI.h"

#include "engine/core/Json.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace screentest;

class SceneFilesTest : public testsupport::EngineTest {};

TEST_F(SceneFilesTest, ReadCleanlyAndTakeCredentialsOnlyFromTheEnvironment) {
    for (const char* scene : {"ChatTestScene", "VoiceTestScene"}) {
        SCOPED_TRACE(scene);
        auto problems = SceneProblems(scene);
        EXPECT_TRUE(problems.empty()) << problems.front();
        auto text = Content::ReadText(std::string("scenes/") + scene + ".json");
        ASSERT_TRUE(text);
        auto j = JsonUtility::Parse(*text);
        // Every credential field names an environment variable; none holds a value.
        std::vector<const engine::Json*> stack{&j};
        int credentials = 0;
        while (!stack.empty()) {
            const engine::Json* node = stack.back();
            stack.pop_back();
            if (node->is_object()) {
                for (auto it = node->begin(); it != node->end(); ++it) {
                    if (it.key() == "_apiKey" || it.key() == "_appKey" || it.key() == "_accessKey") {
                        ++credentials;
                        EXPECT_TRUE(it.value().is_object() && it.value().contains("env")) << it.key();
                    }
                    stack.push_back(&it.value());
                }
            } else if (node->is_array()) {
                for (auto& e : *node)
                    stack.push_back(&e);
            }
        }
        EXPECT_GT(credentials, 0);
    }
}

} // namespace
