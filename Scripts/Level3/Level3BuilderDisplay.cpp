// Level 3's sentence builder showing the answers: the speak button plays the full sentence and
// fades the answers in when the audio starts and out when it ends, then gives the learner's words
// back to their own blanks; the view-answer button fades them in, holds them and fades them out.
// At most one display runs; each fade on a slot's texts is killed when the slot is cleared or
// filled, so a word put back is never left invisible by a fade still running.
#include "Level3/Level3SentenceBuilder.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
constexpr const char* TAG = "[SentenceBuilder]";

void SetAlpha(Label* label, float alpha) {
    if (!label) return;
    Color c = label->color;
    c.a = alpha;
    label->color = c;
}
} // namespace

void Level3SentenceBuilder::OnSpeakSentence() {
    if (correctAnswers_.empty() || !selectedWords_) return;
    const std::string sentence = BuildFullSentence();
    DisableCardsForSpeaking();
    displayActive_ = true;
    TtsRouter* tts = GameManager::Service(&GameManager::Tts);
    if (!tts) {
        speakWait_ = SpeakWait::Start;
        OnSpeakAudioStarted();
        OnSpeakTtsFinished();
        return;
    }
    SubscribeFacade();
    speakWait_ = SpeakWait::Start;
    const int serial = ++speakSerial_;
    tts->Speak(sentence, speaker_); // a refusal is raised before Speak returns and ends the wait
    if (speakWait_ != SpeakWait::None && serial == speakSerial_) StartCoroutine(GuardSpeakWait(serial));
}

Routine Level3SentenceBuilder::GuardSpeakWait(int serial) {
    co_await WaitForSeconds(SPEECH_GUARD_SECONDS);
    if (speakWait_ == SpeakWait::None || serial != speakSerial_) co_return;
    Log::Warning(std::string(TAG) + " No speech events within 20 s; ending the display");
    if (speakWait_ == SpeakWait::Start) OnSpeakAudioStarted();
    OnSpeakTtsFinished();
}

void Level3SentenceBuilder::DisableCardsForSpeaking() {
    // A second press while the first display runs keeps the words the first one put aside.
    if (!selectedWordsSnapshot_) selectedWordsSnapshot_ = selectedWords_;
    for (size_t k = 0; k < slots_.size() && selectedWords_ && k < selectedWords_->size(); ++k)
        if (SentenceSlotUI* slot = slots_[k].Get(); slot && slot->IsFilled())
            OnSlotClicked(static_cast<int>(k));
    SetAllCardsUsed(true);
}

void Level3SentenceBuilder::OnSpeakAudioStarted() {
    speakWait_ = SpeakWait::Finish;
    StartAnswerVisual(FadeInAnswers());
}

void Level3SentenceBuilder::OnSpeakTtsFinished() {
    speakWait_ = SpeakWait::None;
    ++speakSerial_;
    StartAnswerVisual(FadeOutAnswers());
}

void Level3SentenceBuilder::OnViewAnswer() {
    if (!selectedWords_) return;
    // It replaces a speak display: that display's speech events no longer drive anything.
    speakWait_ = SpeakWait::None;
    ++speakSerial_;
    displayActive_ = true;
    StartAnswerVisual(ViewAnswerSequence());
}

void Level3SentenceBuilder::StartAnswerVisual(Routine routine) {
    StopAnswerVisual();
    answerVisualRoutine_ = StartCoroutine(std::move(routine));
}

void Level3SentenceBuilder::StopAnswerVisual() {
    answerVisualRoutine_.Stop();
    answerVisualRoutine_ = {};
}

void Level3SentenceBuilder::FadeSlotTexts(size_t index, float from, float to) {
    KillFades(index);
    SentenceSlotUI* slot = index < slots_.size() ? slots_[index].Get() : nullptr;
    if (!slot) return;
    for (Label* label : {slot->CharacterText(), slot->PinyinText()}) {
        if (!label) continue;
        if (from >= 0) SetAlpha(label, from);
        fades_[index].push_back(Tweens::Fade(label, to, FADE_SECONDS));
    }
}

void Level3SentenceBuilder::KillFades(size_t index) {
    if (index >= fades_.size()) return;
    for (Tween& t : fades_[index])
        t.Kill();
    fades_[index].clear();
}

void Level3SentenceBuilder::KillAllFades() {
    for (size_t k = 0; k < fades_.size(); ++k)
        KillFades(k);
}

Routine Level3SentenceBuilder::FadeInAnswers() {
    for (size_t k = 0; k < slots_.size() && selectedWords_ && k < selectedWords_->size(); ++k)
        if (SentenceSlotUI* slot = slots_[k].Get(); slot && slot->IsFilled())
            OnSlotClicked(static_cast<int>(k));
    for (size_t k = 0; k < slots_.size() && k < correctAnswers_.size(); ++k) {
        FillSlot(k, correctAnswers_[k], false);
        FadeSlotTexts(k, 0, 1);
        co_await WaitForSeconds(FADE_STAGGER_SECONDS);
    }
}

Routine Level3SentenceBuilder::FadeOutAnswers() {
    for (size_t k = 0; k < slots_.size() && k < correctAnswers_.size(); ++k) {
        FadeSlotTexts(k, -1, 0);
        co_await WaitForSeconds(FADE_STAGGER_SECONDS);
    }
    ClearSlotsAndRestoreCards();
}

Routine Level3SentenceBuilder::ViewAnswerSequence() {
    co_await FadeInAnswers();
    co_await WaitForSeconds(VIEW_HOLD_SECONDS);
    co_await FadeOutAnswers();
}

void Level3SentenceBuilder::ClearSlotsAndRestoreCards() {
    StopAnswerVisual();
    DropSpeechWaits();
    displayActive_ = false;
    // Slots and entries are emptied together, so a word placed during a display never stays
    // selected behind an empty slot.
    if (selectedWords_)
        for (std::string& w : *selectedWords_)
            w.clear();
    EmptyAllSlots();
    if (selectedWordsSnapshot_ && selectedWords_) {
        // Each word goes back to the blank it stood in.
        const std::vector<std::string> snapshot = *selectedWordsSnapshot_;
        for (size_t k = 0; k < snapshot.size() && k < slots_.size() && k < selectedWords_->size(); ++k)
            if (!snapshot[k].empty()) PlaceWord(k, snapshot[k]);
    }
    selectedWordsSnapshot_.reset();
    UpdateVerifyButton();
}
