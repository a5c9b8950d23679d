#pragma once
// Shared by the settings tests: a temporary folder for store files, and a default path aimed into it
// so that no test ever touches the real settings of the user running them.
#include "engine/settings/PlayerPrefs.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace settingstest {

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

class SettingsTest : public testsupport::EngineTest {
protected:
    SettingsTest() : defaultDir_("TESSARYN_DATA_DIR", (dir_.Path() / "default").string()) {}
    void StartRun() override { engine::PlayerPrefs::Open(File()); }

    std::filesystem::path File() const { return dir_.Path() / "settings.db"; }
    // What a later run of the game sees: memory dropped, the file read again.
    void Reopen() const { engine::PlayerPrefs::Open(File()); }

    testsupport::TempDir dir_;
    ScopedEnv defaultDir_;
};

} // namespace settingstest
