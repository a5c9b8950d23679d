// Level 1's class-wide widget state (the builders' speed, the cards' and slots' shared speed)
// comes back through the tests' reset list, so every fixture starts a fresh run.
#include "Common/WordCardUI.h"
#include "Level1/SentenceBuilder.h"

#include "tests/support/GlobalResetCheck.h"

namespace {

class Level1ResetTest : public testsupport::EngineTest {};

TEST_F(Level1ResetTest, TheFixtureBaseResetsTheSpeedStates) {
    testsupport::ExpectBaseResetsEveryGlobal(
        "game.level1.",
        {
            {"game.level1.builder-speed",
             [] {
                 SentenceBuilder::OnSpeedChanged.Add([] {});
                 SentenceBuilder probe;
                 probe.OnToggleSpeed();
             },
             [] { return SentenceBuilder::SharedSpeed() == 1 && SentenceBuilder::OnSpeedChanged.Empty(); }},
            {"game.level1.card-speed",
             [] {
                 WordCardUI::OnSpeedChanged.Add([] {});
                 WordCardUI::ToggleSharedSpeed();
             },
             [] { return WordCardUI::SharedSpeed() == 1 && WordCardUI::OnSpeedChanged.Empty(); }},
        });
}

} // namespace
