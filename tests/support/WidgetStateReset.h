#pragma once
// The learning widgets keep a few class-wide states for the whole run (the sentence builders'
// speed, the cards' and slots' shared speed, the clip player's source). A test stands for a new
// run: the two speeds come back through the tests' reset list by themselves; this also forgets
// the clip source, for a test that resets in its middle.
#include "Common/LocalAudioPlayer.h"
#include "Common/WordCardUI.h"
#include "Level1/SentenceBuilder.h"

namespace testsupport {

inline void ResetWidgetState() {
    SentenceBuilder::ResetSharedSpeedForTests();
    WordCardUI::ResetSharedSpeedForTests();
    LocalAudioPlayer::ResetForTests();
}

} // namespace testsupport
