#pragma once
// The one way out of a level or the vocabulary review. The first way out taken that finds a game
// manager wins: it completes the level when it says so, starts the scene change and closes the
// exit. Every later one does nothing, so a double tap on go-next or back (or back after go-next)
// in the frames before the next scene arrives neither saves again nor loads a second scene.
// Without a game manager (a scene opened on its own) a way out does nothing and the exit stays
// open; the caller says so in its own words.
#include <functional>
#include <optional>

class GameManager;

class SceneExit {
public:
    enum class Outcome { Left, AlreadyLeaving, NoGameManager };

    Outcome BackToMap();
    // ProgressManager::CompleteLevel(completedLevel) (when there is a progress store), then the
    // scene change.
    Outcome CompleteAndBackToMap(int completedLevel);
    Outcome CompleteAndGoToLevel(int completedLevel, int nextLevel);
    Outcome CompleteAndGoToResult(int completedLevel);

    bool IsLeaving() const { return leaving_; }

private:
    Outcome Leave(std::optional<int> completedLevel, const std::function<void(GameManager&)>& go);

    bool leaving_ = false;
};
