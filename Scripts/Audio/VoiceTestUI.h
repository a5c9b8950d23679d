#pragma once
// A developer screen, outside the game's flow, that drives the cloud text-to-speech client and
// the speech recogniser directly (not through the speech facade): a speech area (input, speak,
// stop, status), a recognition area (start, stop, cancel, status, result) and a time-stamped log.
// The two areas move independently.
#include "Audio/VolcengineAsrManager.h"
#include "Audio/VolcengineTtsManager.h"
#include "Common/ScreenLog.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

#include <memory>
#include <string>

class VoiceTestUI : public engine::Component {
public:
    static constexpr std::size_t LOG_MAX_PIECES = 50, LOG_KEEP_PIECES = 30;

    void Start() override;
    void OnDestroy() override;

    // The buttons' operations.
    void OnTtsSpeak();
    void OnTtsStop();
    void OnAsrStart();
    void OnAsrStop();
    void OnAsrCancel();

    // The services' events.
    void OnTtsError(std::string error);
    void OnTtsAudioReady(std::shared_ptr<engine::AudioClip> clip);
    void OnTtsPlaybackFinished();
    void OnAsrResult(std::string text);
    void OnAsrError(AsrErrorType type, std::string error);

    // The log as the builder holds it (also when no element shows it).
    const std::string& LogText() const { return log_.Text(); }

    static const char* ErrorTypeName(AsrErrorType type);

private:
    void CheckMicrophonePermission();
    void ResetAsrButtons();
    void AppendLog(const std::string& msg);
    void SetTtsButtons(bool speaking);
    void SetTtsStatus(const std::string& status);
    void SetAsrStatus(const std::string& status);
    void SetAsrResult(const std::string& text);

    ScreenLog log_{LOG_MAX_PIECES, LOG_KEEP_PIECES};
    bool subscribedTts_ = false, subscribedAsr_ = false;

    // "组件引用"
    engine::Ref<VolcengineTtsManager> _ttsManager;
    engine::Ref<VolcengineAsrManager> _asrManager;
    engine::Ref<engine::AudioSource> _audioSource;
    // "TTS 区域"
    engine::Ref<engine::InputField> _ttsInputField; // may be absent
    engine::Ref<engine::Button> _ttsSpeakButton;
    engine::Ref<engine::Button> _ttsStopButton;
    engine::Ref<engine::Label> _ttsStatusText;
    // "ASR 区域"
    engine::Ref<engine::Button> _asrStartButton;
    engine::Ref<engine::Button> _asrStopButton;
    engine::Ref<engine::Button> _asrCancelButton;
    engine::Ref<engine::Label> _asrStatusText;
    engine::Ref<engine::Label> _asrResultText;
    // "状态"
    engine::Ref<engine::Label> _logText;                 // may be absent
    engine::Ref<engine::GameObject> _micPermissionPanel; // may be absent

    TESS_FIELDS(VoiceTestUI, _ttsManager, _asrManager, _audioSource, _ttsInputField, _ttsSpeakButton,
                _ttsStopButton, _ttsStatusText, _asrStartButton, _asrStopButton, _asrCancelButton,
                _asrStatusText, _asrResultText, _logText, _micPermissionPanel)
};
