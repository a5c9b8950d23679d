// The shipped map scene provides the persistent hub as start-up expects: the game manager with
// the cloud speech client, the chat client and the recogniser on its object or a child, each
// reading its credentials from the environment.
#include "Audio/VolcengineAsrManager.h"
#include "Audio/VolcengineTtsManager.h"
#include "Common/DeepSeekChatManager.h"
#include "Core/GameManager.h"

#include "tests/support/EditorFields.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include "engine/settings/PlayerPrefs.h"

#include <cstdlib>

namespace {

class MapSceneServicesTest : public testsupport::EngineTest {
protected:
    void StartRun() override { engine::PlayerPrefs::Open(dir_.Path() / "settings.db"); }
    void TearDown() override {
        EngineTest::TearDown();
        for (const char* v : {"TESSARYN_ASR_APP_KEY", "TESSARYN_TTS_API_KEY", "TESSARYN_LLM_API_KEY"})
            unsetenv(v);
    }
    testsupport::TempDir dir_;
};

TEST_F(MapSceneServicesTest, TheHubCarriesTheCloudServicesWithCredentialsFromTheEnvironment) {
    setenv("TESSARYN_ASR_APP_KEY", "asr-app", 1);
    setenv("TESSARYN_TTS_API_KEY", "tts-key", 1);
    setenv("TESSARYN_LLM_API_KEY", "llm-key", 1);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("LevelSelectionScene"));
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    auto* tts = gm->GetComponent<VolcengineTtsManager>();
    auto* asr = gm->GetComponentInChildren<VolcengineAsrManager>(true);
    ASSERT_NE(tts, nullptr);
    ASSERT_NE(asr, nullptr);
    ASSERT_NE(gm->DeepSeek(), nullptr);
    EXPECT_EQ(gm->DeepSeek(), gm->GetComponent<DeepSeekChatManager>()); // the scene's, not an added one
    EXPECT_EQ(testsupport::FieldValue(*asr, "_appKey"), "asr-app");
    EXPECT_TRUE(tts->HasCredentials()); // the API key alone is enough
    EXPECT_EQ(testsupport::FieldValue(*gm->GetComponent<DeepSeekChatManager>(), "_apiKey"), "llm-key");
}

} // namespace
