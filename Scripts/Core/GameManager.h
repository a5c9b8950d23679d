#pragma once
// The persistent hub of a run: the first manager becomes Instance and survives scene loads; it
// holds the services, the learner's nickname and per-nickname storage keys, the usage clock and
// the navigation between the map, the levels and the vocabulary review.
#include "Core/ProgressManager.h"
#include "Core/SettingsKeys.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

class SceneLoader;
class TtsRouter;
class ChatService;
class SpeechRecognizer;
class SoundManager;

class GameManager : public engine::Component {
public:
    static constexpr const char* TOTAL_TIME_KEY = SettingsKeys::TOTAL_TIME_KEY;
    static constexpr const char* LAST_NICKNAME_KEY = SettingsKeys::LAST_NICKNAME_KEY;

    // The persistent manager, or nullptr until the first one is created (or once it is destroyed).
    static GameManager* Instance();
    // A service of the persistent manager, or nullptr when there is no manager (a scene opened on
    // its own) or it has no such service: the one null check of scene code, e.g.
    // `if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Speak(text);`.
    template <class S> static S* Service(S* (GameManager::*service)() const) {
        GameManager* gm = Instance();
        return gm ? (gm->*service)() : nullptr;
    }

    ProgressManager* Progress() const { return progress_.get(); }
    class SceneLoader* SceneLoader() const;
    TtsRouter* Tts() const;
    // The LLM chat client (DeepSeekChatManager), as scenes use it.
    ChatService* DeepSeek() const;
    SoundManager* Sound() const;
    // The recogniser the scene placed on this object or on an active descendant (the first found),
    // looked up at each call; nullptr when there is none.
    SpeechRecognizer* Recognizer() const;
    const std::string& CurrentNickname() const { return currentNickname_; }

    // Usage clock, in seconds of the frame clock.
    float TotalUsageTime() const;
    void SaveTotalTime();
    void StopTotalTime();
    void ReloadUsageTime();
    // "MM:SS.FF" (minutes keep all their digits); "00:00.00" for zero or less.
    static std::string FormatTimeMMSSFF(float seconds);

    // Levels 1 to 4 completed; the trophy (5) does not count.
    bool AllLevelsCompleted() const;

    // Each change runs through the scene loader's fade-and-load sequence.
    void GoToLevel(int levelId);
    void BackToMap();
    void GoToResult();

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    // The learner's key for baseKey (SettingsKeys::UserKey with the current nickname).
    std::string UserKey(const std::string& baseKey) const;
    void LoadThroughFade(const std::string& sceneName);
    static void SetFixedFrameRate();
    static const bool FRAME_RATE_HOOK_REGISTERED;

    static inline engine::Ref<GameManager> instance_;

    std::unique_ptr<ProgressManager> progress_;
    engine::Ref<class SceneLoader> sceneLoader_;
    engine::Ref<TtsRouter> tts_;
    engine::Ref<ChatService> deepSeek_;
    engine::Ref<SoundManager> sound_;
    std::string currentNickname_;

    float sessionStartTime_ = 0;
    float accumulatedTime_ = 0;
    bool timerStopped_ = false;
};
