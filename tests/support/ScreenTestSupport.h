#pragma once
// Helpers shared by the test-screen tests: the scene files themselves, presses on their buttons
// through the real click routing, and checks of time-stamped log lines.
#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/internal/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/internal/RichText.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace screentest {

using namespace engine;

inline GameObject* Find(const std::string& path) {
    auto slash = path.find('/');
    GameObject* root = SceneManager::ActiveScene()->FindRoot(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    return root->Find(path.substr(slash + 1));
}
template <class T> T* Get(const std::string& path) {
    GameObject* go = Find(path);
    return go ? go->GetComponent<T>() : nullptr;
}
inline std::string LabelText(const std::string& path) {
    return Get<Label>(path)->text;
}
inline bool Interactable(const std::string& path) {
    return Get<Button>(path)->interactable;
}

// A tap in the middle of the element, in the next frame.
inline void Press(const std::string& path) {
    auto corners = RectTransform::Of(*Find(path))->WorldCorners();
    Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    Input::QueueMouseButton(MouseButton::Left, true, middle);
    Input::QueueMouseButton(MouseButton::Left, false, middle);
    Application::Step(1.0f / 60);
}

// The lines of a log text with their "[HH:mm:ss] " stamps checked and removed. The text ends
// with a line break; its final empty piece is not returned.
inline std::vector<std::string> LogLines(const std::string& text) {
    static const std::regex stamp(R"(^\[([01]\d|2[0-3]):[0-5]\d:[0-5]\d\] )");
    std::vector<std::string> lines = Text::Split(text, '\n');
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "") << "a log text ends with a line break";
    if (!lines.empty()) lines.pop_back();
    for (auto& line : lines) {
        if (line.empty()) continue; // the empty line a cut leaves
        std::smatch m;
        if (std::regex_search(line, m, stamp))
            line = line.substr(m.length());
        else
            ADD_FAILURE() << "no time stamp: " << line;
    }
    return lines;
}

// Reads a scene file strictly: every field known, every reference resolved.
inline std::vector<std::string> SceneProblems(const std::string& sceneName) {
    auto text = Content::ReadText("scenes/" + sceneName + ".json");
    if (!text) return {"missing scene file " + sceneName};
    ReadContext cx(sceneName, ReadContext::Mode::Collect);
    auto data = SceneReader::ReadScene(*text, sceneName, cx);
    std::vector<std::string> problems = cx.Problems();
    if (!data)
        problems.push_back("not a scene");
    else if (data->name != sceneName)
        problems.push_back("scene named " + data->name);
    return problems;
}

// The bold runs of a rich text: what a history shows in bold.
inline std::vector<std::string> BoldRuns(const std::string& rich) {
    std::vector<std::string> bold;
    for (auto& run : ParseRichText(rich, Color::White(), false))
        if (run.bold) bold.push_back(run.text);
    return bold;
}

// Draws the next frame in software and writes it into the build tree as name.png.
inline void Screenshot(const std::string& name) {
    testsupport::Screenshot(name);
}

} // namespace screentest
