// The settings store comes back through the fixture base between tests: closed, what was not
// saved gone, the next use reading the file afresh.
#include "tests/engine/settings/SettingsFixture.h"
#include "tests/support/GlobalResetCheck.h"

using namespace engine;
using settingstest::SettingsTest;

namespace {

using StoreResetTest = SettingsTest;

TEST_F(StoreResetTest, BaseClosesTheStoreDroppingWhatWasNotSaved) {
    testsupport::ExpectBaseResetsEveryGlobal(
        "settings.", {
                         {"settings.store",
                          [this] {
                              PlayerPrefs::Open(File());
                              PlayerPrefs::SetString("unsaved", "left behind");
                          },
                          [this] {
                              const bool fresh = !PlayerPrefs::HasKey("unsaved");
                              PlayerPrefs::Open(File()); // what a next run on the same file reads
                              return fresh && !PlayerPrefs::HasKey("unsaved");
                          }},
                     });
}

} // namespace
