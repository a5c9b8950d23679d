#pragma once
// Shared by the game-core tests: a clean world, a real settings file and a content folder of the
// test's own, both in a temporary folder.
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/settings/PlayerPrefs.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace gamecoretest {

class GameCoreTest : public testsupport::EngineTest {
protected:
    void StartRun() override {
        engine::Log::SetConsoleEnabled(false);
        engine::PlayerPrefs::Open(StoreFile());
        engine::Content::SetRoot(dir.Path() / "content");
        std::filesystem::create_directories(dir.Path() / "content" / "scenes");
    }

    std::filesystem::path StoreFile() const { return dir.Path() / "settings.db"; }
    // What the next run of the game would find: unsaved changes dropped, the file read again.
    void ReopenStore() const { engine::PlayerPrefs::Open(StoreFile()); }

    void WriteScene(const std::string& name, const std::string& json) const {
        std::ofstream(dir.Path() / "content" / "scenes" / (name + ".json")) << json;
    }

    testsupport::TempDir dir;
};

} // namespace gamecoretest
