/*
 * Sends four ways out through Leave, each with an optional level to complete and a function that
 * starts the scene change. Nothing here clears leaving_ once it is set, so one SceneExit object
 * serves a single departure.
 */
#include "Common/SceneExit.h"

#include "Core/GameManager.h"
#include "Core/ProgressManager.h"

SceneExit::Outcome SceneExit::BackToMap() {
    return Leave(std::nullopt, [](GameManager& gm) { gm.BackToMap(); });
}

SceneExit::Outcome SceneExit::CompleteAndBackToMap(int completedLevel) {
    return Leave(completedLevel, [](GameManager& gm) { gm.BackToMap(); });
}

SceneExit::Outcome SceneExit::CompleteAndGoToLevel(int completedLevel, int nextLevel) {
    return Leave(completedLevel, [nextLevel](GameManager& gm) { gm.GoToLevel(nextLevel); });
}

SceneExit::Outcome SceneExit::CompleteAndGoToResult(int completedLevel) {
    return Leave(completedLevel, [](GameManager& gm) { gm.GoToResult(); });
}

SceneExit::Outcome SceneExit::Leave(std::optional<int> completedLevel,
                                    const std::function<void(GameManager&)>& go) {
    if (leaving_) return Outcome::AlreadyLeaving;
    GameManager* gm = GameManager::Instance();
    if (!gm) return Outcome::NoGameManager;
    // Closed before anything runs: whatever the completion or the scene change sets off cannot
    // lead out a second time.
    leaving_ = true;
    // Completion comes before the scene change starts. BackToMap passes no level and skips it; a
    // missing progress store skips only the completion, not the departure.
    if (completedLevel)
        if (ProgressManager* progress = gm->Progress()) progress->CompleteLevel(*completedLevel);
    go(*gm);
    return Outcome::Left;
}
