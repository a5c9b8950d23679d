#pragma once
// The fixture of the JSON and content limit tests: a content folder of its own (with "prefabs"
// and "decks" folders for the files a row writes) and the outcome of one read through any reader.
// A record read reports by throwing; scene, prefab and asset reads report through the log.
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include "engine/core/Content.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

// n parts, numbered from 0, separated by commas: the members of a wide JSON value.
inline std::string Join(size_t n, const std::function<std::string(size_t)>& part) {
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += (i ? "," : "") + part(i);
    return text;
}

class ContentReadTest : public EngineTest {
protected:
    struct Outcome {
        bool loaded = false; // the read gave what came after the value under test
        std::string errors;  // the mapper's error, or every line content reading logged
    };

    void StartRun() override {
        engine::Content::SetRoot(dir.Path());
        std::filesystem::create_directories(dir.Path() / "prefabs");
        std::filesystem::create_directories(dir.Path() / "decks");
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir.Path() / path) << text; }

    // A record read: `read` says whether the fields after the value came through.
    static Outcome Mapped(const std::function<bool()>& read) {
        Outcome out;
        try {
            out.loaded = read();
        } catch (const engine::JsonError& e) {
            out.errors = e.what();
        }
        return out;
    }
    // A content read, with what it logged.
    static Outcome Logged(const std::function<bool()>& read) {
        engine::LogCapture log;
        Outcome out;
        out.loaded = read();
        out.errors = log.All();
        return out;
    }
    // The one root object of the active scene, or null.
    static engine::GameObject* OnlyRoot() {
        auto roots = engine::SceneManager::ActiveScene()->RootObjects();
        return roots.size() == 1 ? roots[0] : nullptr;
    }

    TempDir dir;
};

} // namespace testsupport
