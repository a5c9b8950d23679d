#include "Core/GameManager.h"

#include "Audio/SoundManager.h"
#include "Audio/SpeechRecognizer.h"
#include "Audio/TtsManager.h"
#include "Audio/TtsRouter.h"
#include "Audio/VolcengineTtsManager.h"
#include "Common/DeepSeekChatManager.h"
#include "Core/SceneLoader.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/settings/PlayerPrefs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using engine::PlayerPrefs;
using engine::Time;

TESS_COMPONENT(GameManager);

// Once per process, after the first scene's creation callbacks and before its first frame.
const bool GameManager::FRAME_RATE_HOOK_REGISTERED = [] {
    engine::Application::RunAfterFirstSceneLoad(&GameManager::SetFixedFrameRate);
    return true;
}();

void GameManager::SetFixedFrameRate() {
    engine::Application::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(60);
}

GameManager* GameManager::Instance() {
    return instance_.Get();
}

SceneLoader* GameManager::SceneLoader() const {
    return sceneLoader_.Get();
}
TtsRouter* GameManager::Tts() const {
    return tts_.Get();
}
ChatService* GameManager::DeepSeek() const {
    return deepSeek_.Get();
}
SoundManager* GameManager::Sound() const {
    return sound_.Get();
}
SpeechRecognizer* GameManager::Recognizer() const {
    // Not gathered at creation: the manager never adds one, and it takes whatever the scene holds
    // when a scene asks.
    return GetComponentInChildren<SpeechRecognizer>();
}

void GameManager::Awake() {
    // Each return to the map brings the scene's own copy; the first manager stays the hub.
    if (Instance()) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    gameObject().DontDestroyOnLoad();

    // Read once: every per-nickname key of the run uses the nickname given at log-in.
    currentNickname_ = PlayerPrefs::GetString(LAST_NICKNAME_KEY, "");
    progress_ = std::make_unique<ProgressManager>(
        [this](const std::string& baseKey) -> std::optional<std::string> { return UserKey(baseKey); });

    sceneLoader_ = gameObject().GetOrAddComponent<class SceneLoader>();
    auto* router = gameObject().GetOrAddComponent<TtsRouter>();
    router->Initialize(GetComponent<VolcengineTtsManager>(), GetComponentInChildren<TtsManager>());
    tts_ = router;
    deepSeek_ = gameObject().GetOrAddComponent<DeepSeekChatManager>();
    sound_ = gameObject().GetOrAddComponent<SoundManager>();

    accumulatedTime_ = PlayerPrefs::GetFloat(UserKey(TOTAL_TIME_KEY), 0);
    sessionStartTime_ = Time::time();
}

std::string GameManager::UserKey(const std::string& baseKey) const {
    return SettingsKeys::UserKey(currentNickname_, baseKey);
}

// ---- usage clock ----

float GameManager::TotalUsageTime() const {
    if (timerStopped_) return accumulatedTime_;
    return accumulatedTime_ + (Time::time() - sessionStartTime_);
}

void GameManager::SaveTotalTime() {
    if (timerStopped_) return;
    const float elapsed = Time::time() - sessionStartTime_;
    if (!(elapsed > 0)) return;
    accumulatedTime_ += elapsed;
    PlayerPrefs::SetFloat(UserKey(TOTAL_TIME_KEY), accumulatedTime_);
    PlayerPrefs::Save();
    // A new start: a pause and a focus loss in a row never count the same time twice.
    sessionStartTime_ = Time::time();
}

void GameManager::StopTotalTime() {
    if (timerStopped_) return;
    SaveTotalTime();
    timerStopped_ = true;
}

void GameManager::ReloadUsageTime() {
    accumulatedTime_ = PlayerPrefs::GetFloat(UserKey(TOTAL_TIME_KEY), 0);
    sessionStartTime_ = Time::time();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveTotalTime();
}

void GameManager::OnApplicationFocus(bool focused) {
    if (!focused) SaveTotalTime();
}

void GameManager::OnApplicationQuit() {
    SaveTotalTime();
}

std::string GameManager::FormatTimeMMSSFF(float seconds) {
    // Written as "not greater than 0" so that NaN reads as zero too.
    if (!(seconds > 0)) return "00:00.00";
    // Single precision throughout, as the label has always been computed. The parts stay floats
    // and are printed with "%.0f": no conversion to int can overflow, whatever the stored total.
    float minutes = std::trunc(seconds / 60.0f);
    float wholeSeconds = std::trunc(std::fmod(seconds, 60.0f));
    const float fraction100 = (seconds - std::trunc(seconds)) * 100.0f;
    // Round to seven significant digits first, then to a whole number, halves away from zero.
    char sig[32];
    std::snprintf(sig, sizeof sig, "%.6e", static_cast<double>(fraction100));
    double hundredths = std::round(std::strtod(sig, nullptr));
    // A fraction of 0.995 or more rounds to 100: carry it, so 119.99999 reads "02:00.00".
    if (hundredths >= 100) {
        hundredths -= 100;
        wholeSeconds += 1;
        if (wholeSeconds >= 60) {
            wholeSeconds -= 60;
            minutes += 1;
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "%02.0f:%02.0f.%02.0f", static_cast<double>(minutes),
                  static_cast<double>(wholeSeconds), hundredths);
    return text;
}

bool GameManager::AllLevelsCompleted() const {
    if (!progress_) return false;
    for (int id = 1; id <= 4; ++id)
        if (!progress_->IsLevelCompleted(id)) return false;
    return true;
}

// ---- navigation ----

void GameManager::GoToLevel(int levelId) {
    LoadThroughFade("Level" + std::to_string(levelId) + "Scene");
}

void GameManager::BackToMap() {
    LoadThroughFade("LevelSelectionScene");
}

void GameManager::GoToResult() {
    LoadThroughFade("ResultScene");
}

void GameManager::LoadThroughFade(const std::string& sceneName) {
    // The sequence runs on the loader, on this persistent object, so it outlives the scene that
    // asked for it.
    auto* loader = SceneLoader();
    if (!loader) {
        // Only if something destroyed the loader: still go where the learner asked, unfaded.
        engine::Log::Warning("[GameManager] no SceneLoader; loading '" + sceneName + "' without a fade");
        engine::SceneManager::LoadScene(sceneName);
        return;
    }
    loader->StartCoroutine(loader->LoadSceneRoutine(sceneName));
}
