#pragma once
// Level 3's sentence builder (see BuilderScene.h) with what its answer display tests read: the
// speech facade's start and finish with their game times, the alpha of a blank's texts, and a
// step of the clock to a moment after another.
#include "tests/Scripts/Level3/BuilderScene.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

namespace level3test {

class DisplayBuilderTest : public BuilderTest {
protected:
    void WatchFacade() {
        TtsRouter* tts = GameManager::Instance()->Tts();
        tts->OnAudioStarted.Add([this] {
            ++started;
            startedAt = engine::Time::timeAsDouble();
        });
        tts->OnPlaybackFinished.Add([this] {
            ++finished;
            finishedAt = engine::Time::timeAsDouble();
        });
    }
    float Alpha(size_t k) const { return builder->Slots()[k]->CharacterText()->color.a; }
    float PinyinAlpha(size_t k) const { return builder->Slots()[k]->PinyinText()->color.a; }
    // Steps frames until `seconds` of game time have passed since `from`.
    void StepTo(double from, double seconds) {
        while (engine::Time::timeAsDouble() - from < seconds - 1e-6)
            Frames(1, STEP);
    }
    int started = 0, finished = 0;
    double startedAt = -1, finishedAt = -1;
};

} // namespace level3test
