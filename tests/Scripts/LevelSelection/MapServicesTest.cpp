// The shipped map scene places the cloud clients on the game-manager object (the recogniser on a
// child), with every credential taken from the environment: no scene carries a key of its own.
#include "Audio/TtsRouter.h"
#include "Audio/VolcengineAsrManager.h"
#include "Audio/VolcengineTtsManager.h"
#include "Common/DeepSeekChatManager.h"
#include "Core/GameManager.h"
#include "engine/core/Json.h"

#include "tests/support/GameSceneTest.h"

#include <cstdlib>
#include <functional>

using namespace engine;

namespace {

class MapServicesTest : public testsupport::GameSceneTest {
protected:
    void TearDown() override {
        for (const char* name : VARIABLES)
            unsetenv(name);
        GameSceneTest::TearDown();
    }
    // Unset around the test (in this process only), whatever the developer's shell holds.
    static constexpr const char* VARIABLES[] = {"TESSARYN_TTS_APP_ID",     "TESSARYN_TTS_ACCESS_KEY",
                                                "TESSARYN_TTS_API_KEY",    "TESSARYN_ASR_APP_KEY",
                                                "TESSARYN_ASR_ACCESS_KEY", "TESSARYN_ASR_API_KEY"};
};

TEST_F(MapServicesTest, TheGameManagerObjectCarriesTheCloudClientsWithKeysFromTheEnvironment) {
    for (const char* name : VARIABLES)
        unsetenv(name);
    ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelectionScene"));
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(gm->Tts(), nullptr);
    VolcengineTtsManager* tts = gm->Tts()->VolcTts();
    ASSERT_NE(tts, nullptr) << "the router is initialised with the client on the manager's object";
    auto* asr = gm->gameObject().GetComponentInChildren<VolcengineAsrManager>();
    ASSERT_NE(asr, nullptr);
    EXPECT_NE(gm->DeepSeek(), nullptr);
    EXPECT_FALSE(tts->HasCredentials());
    EXPECT_FALSE(asr->HasCredentials());

    // The same scene in a new run, with the variables set: the clients hold them.
    Relaunch();
    setenv("TESSARYN_TTS_APP_ID", "app-1", 1);
    setenv("TESSARYN_TTS_ACCESS_KEY", "access-1", 1);
    setenv("TESSARYN_ASR_APP_KEY", "app-2", 1);
    setenv("TESSARYN_ASR_ACCESS_KEY", "access-2", 1);
    ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelectionScene"));
    gm = GameManager::Instance();
    EXPECT_TRUE(gm->Tts()->VolcTts()->HasCredentials());
    EXPECT_TRUE(gm->gameObject().GetComponentInChildren<VolcengineAsrManager>()->HasCredentials());
}

// Scenes are written by hand; a pasted key would ship with the game.
TEST_F(MapServicesTest, NoSceneHoldsACredentialOfItsOwn) {
    int credentialFields = 0;
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& j, const std::string& where) {
        if (j.is_object()) {
            for (auto& [key, value] : j.items()) {
                const bool secret = key == "_appKey" || key == "_accessKey" || key == "_apiKey";
                if (secret) {
                    ++credentialFields;
                    EXPECT_TRUE(value.is_object() && value.size() == 1 && value.contains("env"))
                        << where << "." << key << " must name an environment variable";
                }
                walk(value, where + "." + key);
            }
        } else if (j.is_array()) {
            for (auto& value : j)
                walk(value, where);
        }
    };
    for (auto& path : Content::List("scenes", ".json"))
        walk(Json::parse(Content::ReadText(path).value_or("{}")), path);
    EXPECT_GE(credentialFields, 7) << "the map scene's clients were found";
}

} // namespace
