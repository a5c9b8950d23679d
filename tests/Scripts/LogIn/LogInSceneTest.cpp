// The log-in scene as shipped: the field starts with the last nickname, a confirmed nickname is
// trimmed, stored and opens the map, a blank one does nothing, and the microphone is asked for
// only when not yet granted.
#include "LogIn/LogInScene.h"

#include "engine/ui/InputField.h"
#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

class LogInSceneTest : public testsupport::GameSceneTest {
protected:
    static constexpr const char* FIELD = "Canvas/Card/NicknameInput";
    static constexpr const char* BUTTON = "Canvas/Card/LogInButton";
    void Open() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("LogInScene"));
        Frames(1);
        field = Get<InputField>(FIELD);
        ASSERT_NE(field, nullptr);
    }
    void Type(const std::string& text) {
        TapOn(FIELD);
        Input::QueueText(text);
        Frames(1);
    }
    InputField* field = nullptr;
};

TEST_F(LogInSceneTest, ANicknameIsTrimmedStoredAndOpensTheMap) {
    struct Case {
        const char* typed;
        const char* stored; // nullptr: nothing happens
    };
    const Case cases[] = {{"  小明  ", "小明"}, {"\t Mei\u3000", "Mei"}, {"Li Hua", "Li Hua"},
                          {"   ", nullptr},     {"", nullptr},           {"\u3000\t", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PlayerPrefs::SetString("last_nickname", "Old");
        PlayerPrefs::Save();
        Open();
        field->SetText("");
        Type(c.typed);
        EXPECT_EQ(field->text(), c.typed);
        TapOn(BUTTON);
        Frames(1);
        PlayerPrefs::Close(); // saved at once: read back from the file
        PlayerPrefs::Open(StoreFile());
        if (c.stored) {
            EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), c.stored);
            EXPECT_EQ(ActiveSceneName(), "LevelSelectionScene");
        } else {
            EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), "Old");
            EXPECT_EQ(ActiveSceneName(), "LogInScene");
        }
        Application::ResetForTests();
    }
}

TEST_F(LogInSceneTest, TheFieldShowsTheLastNicknameOrStartsEmpty) {
    Open();
    EXPECT_EQ(field->text(), "");
    Application::ResetForTests();
    PlayerPrefs::SetString("last_nickname", "小明");
    Open();
    EXPECT_EQ(field->text(), "小明");
}

TEST_F(LogInSceneTest, TheMicrophoneIsAskedForOnlyWhenNotGranted) {
    Open();
    EXPECT_EQ(Permission::RequestCount(Permission::MICROPHONE), 0);
    Application::ResetForTests();
    Permission::SetDeniedForTests(Permission::MICROPHONE, true);
    Open();
    EXPECT_EQ(Permission::RequestCount(Permission::MICROPHONE), 1);
    Frames(10);
    EXPECT_EQ(ActiveSceneName(), "LogInScene") << "the answer is not awaited and changes nothing";
    EXPECT_EQ(Permission::RequestCount(Permission::MICROPHONE), 1);
}

} // namespace
