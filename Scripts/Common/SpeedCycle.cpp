/*
 * Steps an index through three speeds, passes the new speed to the speech service and turns speeds
 * into button labels.
 */
#include "Common/SpeedCycle.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

SpeedCycle SpeedCycle::AtSpeed(float speed) {
    SpeedCycle cycle;
    for (int i = 0; i < 3; ++i)
        if (SPEEDS[i] == speed) cycle.index_ = i;
    return cycle;
}

float SpeedCycle::Press() {
    index_ = (index_ + 1) % 3;
    // The index has already moved, so the speed changes even without a speech service.
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->SetSpeed(Speed());
    return Speed();
}

std::string SpeedCycle::LabelFor(float speed) {
    if (speed == 0.5f) return "x.5";
    if (speed == 2.0f) return "x2";
    return "x1";
}
