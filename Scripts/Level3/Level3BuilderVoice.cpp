// Level 3's sentence builder in Voice mode, the builder's side: the microphone button's part
// (BuilderVoiceInput) records and recognises; before a recording the builder silences the speech
// and ends any display, while recording it locks the speak button and the mode switch, and it
// hands each transcript to the owner (or judges it itself) and every verdict or failure to the
// feedback panel.
#include "Level3/Level3SentenceBuilder.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"

using namespace engine;

namespace {
// Trimmed, without the seven marks a spoken sentence cannot carry.
std::u16string Normalize(const std::string& text) {
    std::u16string out;
    for (char16_t c : Text::ToUtf16(Text::Trim(text))) {
        switch (c) {
        case u'\uFF0C':
        case u'\u3002':
        case u'\uFF01':
        case u'\uFF1F':
        case u'\u3001':
        case u'"':
        case u'\'':
            continue;
        default:
            out.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
        }
    }
    return out;
}
} // namespace

void Level3SentenceBuilder::BindVoiceInput() {
    voice_.Bind(*this, _voiceInputButton, _voiceInputButtonImage, _recordText,
                {[this] { BeforeRecording(); }, [this] { LockForRecording(); },
                 [this](const std::string& transcript) { OnTranscript(transcript); },
                 [this](const std::string& message) { ShowPanelOrResolve(message, std::nullopt, false); }});
    voice_.FindRecognizer();
}

bool Level3SentenceBuilder::CompareVoiceResult(const std::string& transcript,
                                               const std::string& fullSentence) {
    if (transcript.empty() || fullSentence.empty()) return false;
    return Normalize(transcript) == Normalize(fullSentence);
}

void Level3SentenceBuilder::OnVoiceInputClick() {
    voice_.OnClick();
}

void Level3SentenceBuilder::BeforeRecording() {
    // The speech stops without a finish event: nothing may stay waiting for one.
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Stop();
    DropSpeechWaits();
    ClearSlotsAndRestoreCards();
}

void Level3SentenceBuilder::LockForRecording() {
    if (Button* b = _speakButton.Get()) b->interactable = false;
    if (Button* b = _modeSwitchButton.Get()) b->interactable = false;
    if (Label* l = _modeSwitchLabel.Get()) l->color = DISABLED_LABEL_COLOR;
}

void Level3SentenceBuilder::OnTranscript(const std::string& transcript) {
    const std::string sentence = BuildFullSentence();
    if (OnVoiceTranscript) {
        OnVoiceTranscript(transcript, sentence);
        return;
    }
    if (CompareVoiceResult(transcript, sentence)) {
        // No panel to confirm on this road: the controls come back at once, or nothing would
        // unlock them for the next step.
        UnlockControls();
        FillCorrectAnswersIntoSlots();
        FinishVerify(true);
        return;
    }
    ShowPanelOrResolve(MISMATCH_PREFIX + transcript, std::nullopt, false);
}

void Level3SentenceBuilder::ShowVoiceFeedback(const std::string& message, bool passed) {
    ShowPanelOrResolve(message, passed ? PASS_COLOR : FAIL_COLOR, passed);
}

void Level3SentenceBuilder::ShowPanelOrResolve(const std::string& message, std::optional<Color> color,
                                               bool passed) {
    pendingIsCorrect_ = passed;
    if (FeedbackPanel* panel = _feedbackPanel.Get()) {
        panel->Show(message, color);
        return;
    }
    // Without a panel there is nothing to confirm: the verdict takes effect at once.
    OnFeedbackConfirm();
}
