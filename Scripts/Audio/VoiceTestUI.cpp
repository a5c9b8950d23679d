/*
 * Connects the buttons of a test screen to the speech client and the recogniser, and shows what
 * comes back as status texts, button states and log lines. Start binds the buttons and the
 * services' events, and OnDestroy takes the service handlers off again. Each operation first puts
 * the screen into its busy state and then calls the service, because a service may report an error
 * before the call returns. The way back to the ready state runs through the event handlers, or
 * through the stop and cancel operations themselves. A recognised text is also copied into the
 * speech input, the one link between the two areas.
 */
#include "Audio/VoiceTestUI.h"

#include "engine/audio/Microphone.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Permission.h"

#include <cmath>
#include <cstdio>

using namespace engine;

TESS_COMPONENT(VoiceTestUI);

namespace {
// Both helpers skip an element that is not there, so callers can update the screen without
// checking each reference.
void SetInteractable(const Ref<Button>& button, bool on) {
    if (auto* b = button.Get()) b->interactable = on;
}
void SetLabel(const Ref<Label>& label, const std::string& text) {
    if (auto* l = label.Get()) l->SetText(text);
}
} // namespace

const char* VoiceTestUI::ErrorTypeName(AsrErrorType type) {
    switch (type) {
    case AsrErrorType::NoMicDevice:
        return "NoMicDevice";
    case AsrErrorType::MicPermissionDenied:
        return "MicPermissionDenied";
    case AsrErrorType::NoRecording:
        return "NoRecording";
    case AsrErrorType::RecognitionFailed:
        return "RecognitionFailed";
    }
    // Reached only by a value outside the four enumerators. With no default label above, a
    // compiler that warns about unhandled enumerators can point here when one is added.
    return "Unknown";
}

void VoiceTestUI::Start() {
    if (auto* b = _ttsSpeakButton.Get()) b->onClick.AddListener(this, &VoiceTestUI::OnTtsSpeak);
    if (auto* b = _ttsStopButton.Get()) b->onClick.AddListener(this, &VoiceTestUI::OnTtsStop);
    if (auto* tts = _ttsManager.Get()) {
        tts->OnError.Add(this, &VoiceTestUI::OnTtsError);
        tts->OnAudioReady.Add(this, &VoiceTestUI::OnTtsAudioReady);
        tts->OnPlaybackFinished.Add(this, &VoiceTestUI::OnTtsPlaybackFinished);
        // Remembers that the handlers were added, so that OnDestroy removes only what Start has
        // bound.
        subscribedTts_ = true;
    }
    SetInteractable(_ttsStopButton, false);
    SetTtsStatus("就绪");

    if (auto* b = _asrStartButton.Get()) b->onClick.AddListener(this, &VoiceTestUI::OnAsrStart);
    if (auto* b = _asrStopButton.Get()) b->onClick.AddListener(this, &VoiceTestUI::OnAsrStop);
    if (auto* b = _asrCancelButton.Get()) b->onClick.AddListener(this, &VoiceTestUI::OnAsrCancel);
    if (auto* asr = _asrManager.Get()) {
        asr->OnResult.Add(this, &VoiceTestUI::OnAsrResult);
        asr->OnError.Add(this, &VoiceTestUI::OnAsrError);
        subscribedAsr_ = true;
    }
    SetInteractable(_asrStopButton, false);
    SetInteractable(_asrCancelButton, false);
    SetAsrStatus("就绪");
    SetAsrResult("");

    // Has to come last: it may disable the start button and replace the ready status set just
    // above.
    CheckMicrophonePermission();
}

// Either flag may still be false, when Start has not run or the service was not set. The reference
// is looked up again because the service may have gone before this screen.
void VoiceTestUI::OnDestroy() {
    // Speech or a recording in progress runs on; only our handlers go.
    if (subscribedTts_) {
        if (auto* tts = _ttsManager.Get()) {
            tts->OnError.Remove(this, &VoiceTestUI::OnTtsError);
            tts->OnAudioReady.Remove(this, &VoiceTestUI::OnTtsAudioReady);
            tts->OnPlaybackFinished.Remove(this, &VoiceTestUI::OnTtsPlaybackFinished);
        }
    }
    if (subscribedAsr_) {
        if (auto* asr = _asrManager.Get()) {
            asr->OnResult.Remove(this, &VoiceTestUI::OnAsrResult);
            asr->OnError.Remove(this, &VoiceTestUI::OnAsrError);
        }
    }
}

// Runs once: a permission granted later does not enable the start button while the screen is open.
void VoiceTestUI::CheckMicrophonePermission() {
    // A missing permission and a missing device end the same way, with the start button off and
    // the same status. The permission is asked for here, but the answer is not waited for.
    const bool noDevice = Microphone::devices().empty();
    if (!Permission::HasUserAuthorizedPermission(Permission::MICROPHONE)) {
        Permission::RequestUserPermission(Permission::MICROPHONE);
        SetInteractable(_asrStartButton, false);
        SetAsrStatus("（无麦克风，ASR 不可用）");
    } else if (noDevice) {
        SetInteractable(_asrStartButton, false);
        SetAsrStatus("（无麦克风，ASR 不可用）");
    }
    if (auto* panel = _micPermissionPanel.Get()) panel->SetActive(false);
}

// ---- speech ----

void VoiceTestUI::OnTtsSpeak() {
    // Trimmed first, so an input of blanks counts as empty and is turned away before any button
    // changes.
    std::string text = _ttsInputField ? Text::Trim(_ttsInputField->text()) : std::string();
    if (text.empty()) {
        AppendLog("TTS: 请输入要合成的文本");
        return;
    }
    AppendLog("TTS: 合成 \"" + text + "\"...");
    // The busy state goes on before the client is called. A refusal arrives inside Speak and
    // OnTtsError resets the buttons; setting them afterwards would leave the stop button on with
    // nothing running.
    SetTtsButtons(true);
    SetTtsStatus("合成中...");
    // The client's refusals (credentials) come back through OnError before Speak returns.
    if (auto* tts = _ttsManager.Get())
        tts->Speak(text, _audioSource.Get(), "");
    else
        OnTtsError("VolcengineTtsManager 未设置");
}

void VoiceTestUI::OnTtsStop() {
    // A cancelled request raises no finish event, so the buttons and the status are set back here
    // rather than in OnTtsPlaybackFinished.
    if (auto* tts = _ttsManager.Get()) tts->Stop(_audioSource.Get());
    SetTtsButtons(false);
    SetTtsStatus("已停止");
    AppendLog("TTS: 已停止播放");
}

void VoiceTestUI::OnTtsAudioReady(std::shared_ptr<AudioClip> clip) {
    // One decimal, a half rounded away from zero: a clip of exactly 1.25 s reads 1.3 s.
    const double tenths = std::round(clip ? static_cast<double>(clip->length()) * 10 : 0.0);
    // Formats tenths that are already rounded: 1.25 s becomes 12.5, then 13, and prints as 1.3,
    // where formatting 1.25 directly could print 1.2. A null clip reads 0.0.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", tenths / 10);
    AppendLog(std::string("TTS: 音频就绪, 时长=") + seconds + "s");
}

void VoiceTestUI::OnTtsPlaybackFinished() {
    SetTtsButtons(false);
    SetTtsStatus("播放完成");
    AppendLog("TTS: 播放完成");
}

void VoiceTestUI::OnTtsError(std::string error) {
    AppendLog("TTS 错误: " + error);
    SetTtsButtons(false);
    SetTtsStatus("错误");
}

// Exactly one of the two buttons is usable at a time: stop while speaking, speak otherwise.
void VoiceTestUI::SetTtsButtons(bool speaking) {
    SetInteractable(_ttsSpeakButton, !speaking);
    SetInteractable(_ttsStopButton, speaking);
}

// ---- recognition ----

void VoiceTestUI::OnAsrStart() {
    AppendLog("ASR: 开始录音...");
    // As with speech, the recording state is set before the recogniser is called, so that an error
    // raised inside StartRecording has the last word on buttons and status.
    SetInteractable(_asrStartButton, false);
    SetInteractable(_asrStopButton, true);
    SetInteractable(_asrCancelButton, true);
    SetAsrStatus("录音中...");
    SetAsrResult("");
    // A missing microphone or permission comes back through OnError at once.
    if (auto* asr = _asrManager.Get())
        asr->StartRecording();
    else
        OnAsrError(AsrErrorType::NoRecording, "VolcengineAsrManager 未设置");
}

void VoiceTestUI::OnAsrStop() {
    AppendLog("ASR: 停止录音，正在识别...");
    // Cancel goes off as well, because the recogniser ignores CancelRecording once the recording
    // has ended.
    SetInteractable(_asrStartButton, false);
    SetInteractable(_asrStopButton, false);
    SetInteractable(_asrCancelButton, false);
    SetAsrStatus("识别中...");
    // The buttons come back with the recogniser's result or error.
    if (auto* asr = _asrManager.Get()) asr->StopRecordingAndRecognize();
}

void VoiceTestUI::OnAsrCancel() {
    AppendLog("ASR: 取消录音");
    if (auto* asr = _asrManager.Get()) asr->CancelRecording();
    // CancelRecording raises no event, so the screen returns to its ready state by itself.
    ResetAsrButtons();
    SetAsrStatus("已取消");
}

void VoiceTestUI::ResetAsrButtons() {
    SetInteractable(_asrStartButton, true);
    SetInteractable(_asrStopButton, false);
    SetInteractable(_asrCancelButton, false);
}

void VoiceTestUI::OnAsrResult(std::string text) {
    AppendLog("ASR 结果: \"" + text + "\"");
    SetAsrResult(text);
    SetAsrStatus("完成");
    ResetAsrButtons();
    // Ready to be spoken back.
    if (auto* field = _ttsInputField.Get(); field && !text.empty()) field->SetText(text);
}

void VoiceTestUI::OnAsrError(AsrErrorType type, std::string error) {
    AppendLog(std::string("ASR 错误 (") + ErrorTypeName(type) + "): " + error);
    // The message goes into the result field too, replacing any earlier transcript; the error's
    // type appears only in the log line.
    SetAsrStatus("错误");
    SetAsrResult(error);
    ResetAsrButtons();
}

void VoiceTestUI::SetTtsStatus(const std::string& status) {
    SetLabel(_ttsStatusText, status);
}
void VoiceTestUI::SetAsrStatus(const std::string& status) {
    SetLabel(_asrStatusText, status);
}
void VoiceTestUI::SetAsrResult(const std::string& text) {
    SetLabel(_asrResultText, text);
}

void VoiceTestUI::AppendLog(const std::string& msg) {
    // Append returns the whole text to show, not just the new line, so the label's content is
    // replaced each time.
    std::string shown = log_.Append(ScreenLog::TimeStamp() + msg + "\n");
    if (auto* l = _logText.Get()) l->SetText(std::move(shown));
}
