#pragma once
// Fixture for tests that play the game's scenes as a learner would: a fresh engine (EngineTest:
// the game's content, the null audio device, fresh input, a 1280 x 720 screen), a real settings
// file in a temporary folder, quiet logs; taps at the centre of elements, the learner's way in
// through the log-in scene, a relaunch that closes the game as the app does and starts a new run
// on the same store, and content of the test's own (written afresh, or a copy of the game's with
// parts rewritten).
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/platform/Permission.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiRenderer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class GameSceneTest : public EngineTest {
protected:
    std::filesystem::path StoreFile() const { return dir.Path() / "settings.db"; }

    // Closes the game as the app does (quit notice, save) and starts a new process's worth of
    // state on the same settings file: nothing of the old run survives but what was saved (and
    // the content folder, which belongs to the installation, not to the run: see StartRun).
    void Relaunch() {
        engine::Application::NotifyQuit();
        engine::PlayerPrefs::Save();
        Reset();
    }

    // Only the UI's globals as a fresh engine has them (input, pointer, tweens, screen size, no
    // renderer), for a table row that keeps its scene. Reset() does this and everything else.
    static void ResetInput() { engine::TestReset::RunAll("ui."); }

    // A content folder of the test's own, for scenes and assets that the game does not ship.
    // Kept through every Reset() and Relaunch() of the test.
    void UseOwnContent() {
        ownContent_ = true;
        std::filesystem::create_directories(dir.Path() / "content" / "scenes");
        engine::Content::SetRoot(dir.Path() / "content");
    }
    void WriteContent(const std::string& path, const std::string& text) const {
        auto file = dir.Path() / "content" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A copy of the game's content as the test's own folder, for a test that rewrites part of it.
    void UseContentCopy() {
        std::filesystem::copy(TESS_CONTENT_DIR, dir.Path() / "content",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        UseOwnContent();
    }
    engine::Json ReadCopy(const std::string& path) const {
        std::ifstream in(dir.Path() / "content" / path);
        return engine::Json::parse(in);
    }
    // Writes a rewritten file into the copy; what was loaded from the old one is forgotten.
    void WriteCopy(const std::string& path, const engine::Json& j) const {
        WriteContent(path, j.dump(2));
        engine::AssetDatabase::ClearCache();
        engine::Prefab::ClearCache();
    }

    // An object by its path from a root of the active scene or of the persistent one.
    static engine::GameObject* Find(const std::string& path) { return engine::GameObject::FindByPath(path); }
    template <class T> static T* Get(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The middle of an element's rectangle, in screen pixels (every scene canvas is an overlay).
    static engine::Vector2 CentreOf(const engine::GameObject& go) {
        auto* rt = go.GetComponent<engine::RectTransform>();
        auto c = rt->WorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    // A press and release at p, as one frame's input.
    static void Tap(engine::Vector2 p) {
        engine::Input::QueueMouseButton(engine::MouseButton::Left, true, p);
        engine::Input::QueueMouseButton(engine::MouseButton::Left, false, p);
        Frames(1);
    }
    // Only the beginning of a press (the release comes later, or never).
    static void Press(engine::Vector2 p, engine::MouseButton button = engine::MouseButton::Left) {
        engine::Input::QueueMouseButton(button, true, p);
        Frames(1);
    }
    static void Release(engine::Vector2 p, engine::MouseButton button = engine::MouseButton::Left) {
        engine::Input::QueueMouseButton(button, false, p);
        Frames(1);
    }
    static void TapOn(const std::string& path) {
        engine::GameObject* go = Find(path);
        ASSERT_NE(go, nullptr) << path;
        Tap(CentreOf(*go));
    }
    static std::string ActiveSceneName() {
        engine::Scene* s = engine::SceneManager::ActiveScene();
        return s ? s->name() : "";
    }
    // Steps frames (1/60 s) until the active scene is `name`, for at most `maxFrames`.
    static bool StepUntilScene(const std::string& name, int maxFrames = 240) {
        for (int i = 0; i < maxFrames && ActiveSceneName() != name; ++i)
            Frames(1);
        return ActiveSceneName() == name;
    }

    // From the first scene of the game to the map's first frame; without `typed` the learner
    // confirms the nickname that the field shows. With `screenshot`, a picture of the log-in
    // scene just before the tap on its button.
    static void LogIn(const std::string& typed = "", const std::string& screenshot = "") {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("LogInScene"));
        Frames(1);
        if (!typed.empty()) {
            TapOn("Canvas/Card/NicknameInput");
            engine::Input::QueueText(typed);
            Frames(1);
        }
        if (!screenshot.empty()) testsupport::Screenshot(screenshot);
        TapOn("Canvas/Card/LogInButton");
        Frames(1);
        ASSERT_EQ(ActiveSceneName(), "LevelSelectionScene");
    }

    TempDir dir;

    // What this fixture adds to a fresh engine: quiet logs, the settings file of its own, and
    // the test's own content folder once it has asked for one.
    void StartRun() override {
        engine::Log::SetConsoleEnabled(false);
        engine::PlayerPrefs::Open(StoreFile());
        if (ownContent_) engine::Content::SetRoot(dir.Path() / "content");
    }

private:
    bool ownContent_ = false;
};

} // namespace testsupport
