/*
 * Fades the answers into the blanks one after another, fades them out and then restores the line.
 * Speak waits in speakWait_, which the forwarded speech events move from Start to Finish to None,
 * starting FadeIn and then FadeOut; ViewAnswers chains the same fades with a hold between them.
 * Both ways finish in FadeOut, which calls End to empty the line and put the words back. routine_
 * holds the one running sequence, and speakSerial_ rises with each new or dropped wait, so an
 * outdated guard does nothing.
 */
#include "Level3/AnswerDisplay.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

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

void AnswerDisplay::Bind(Component& owner, const std::vector<Ref<SentenceSlotUI>>& slots,
                         const std::vector<std::string>& answers, Callbacks callbacks) {
    // Pointers are kept, not copies: the owner and both vectors must outlive the display and stay
    // at their addresses.
    owner_ = &owner;
    slots_ = &slots;
    answers_ = &answers;
    callbacks_ = std::move(callbacks);
}

SentenceSlotUI* AnswerDisplay::Slot(size_t index) const {
    return index < slots_->size() ? (*slots_)[index].Get() : nullptr;
}

// ---- the two displays ----

void AnswerDisplay::Speak(const std::string& sentence, const std::string& speaker) {
    if (!owner_) return;
    PutWordsAside();
    active_ = true;
    TtsRouter* tts = GameManager::Service(&GameManager::Tts);
    if (!tts) {
        // No speech: the answers show and go at once.
        speakWait_ = SpeakWait::Start;
        OnSpeechFinished();
        return;
    }
    speakWait_ = SpeakWait::Start;
    const int serial = ++speakSerial_;
    tts->Speak(sentence, speaker); // a refusal is raised before Speak returns and ends the wait
    // A refusal inside the call has already gone through DropSpeechWait, which sets None and
    // raises the serial, so no guard is needed then.
    if (speakWait_ != SpeakWait::None && serial == speakSerial_)
        owner_->StartCoroutine(GuardSpeakWait(serial));
}

Routine AnswerDisplay::GuardSpeakWait(int serial) {
    co_await WaitForSeconds(SPEECH_GUARD_SECONDS);
    // With serial 3 for the first press and 4 for a second, the first guard wakes, sees 4 and
    // leaves the newer wait alone. The time runs from the request and is not extended when the
    // speech starts.
    if (speakWait_ == SpeakWait::None || serial != speakSerial_) co_return;
    Log::Warning(std::string(TAG) + " No speech events within 20 s; ending the display");
    OnSpeechFinished();
}

void AnswerDisplay::PutWordsAside() {
    // A second press while the first display runs keeps the words the first one put aside.
    std::vector<std::string>* words = callbacks_.words();
    // The copy has to be taken before the blanks are cleared on the next line.
    if (!wordsAside_ && words) wordsAside_ = *words;
    TakeBackPlacedWords();
    callbacks_.greyCards();
}

void AnswerDisplay::TakeBackPlacedWords() {
    std::vector<std::string>* words = callbacks_.words();
    for (size_t k = 0; k < slots_->size() && words && k < words->size(); ++k)
        if (SentenceSlotUI* slot = Slot(k); slot && slot->IsFilled()) callbacks_.takeBack(k);
}

void AnswerDisplay::OnSpeechStarted() {
    // Only the first start counts; a repeated one would restart the fade-in.
    if (speakWait_ != SpeakWait::Start) return;
    speakWait_ = SpeakWait::Finish;
    Run(FadeIn());
}

void AnswerDisplay::OnSpeechFinished() {
    if (speakWait_ == SpeakWait::None) return;
    // A finish that comes before its start (another request's) still ends the display.
    if (speakWait_ == SpeakWait::Start) OnSpeechStarted();
    // With the wait dropped, a second finish event returns at the first test and cannot restart
    // the fade-out.
    DropSpeechWait();
    Run(FadeOut());
}

void AnswerDisplay::ViewAnswers() {
    if (!owner_ || !callbacks_.words()) return;
    // wordsAside_ is left as it is, so words put aside by a replaced speak display still come back
    // in End.
    DropSpeechWait();
    active_ = true;
    Run(ViewSequence());
}

void AnswerDisplay::DropSpeechWait() {
    speakWait_ = SpeakWait::None;
    ++speakSerial_;
}

// ---- the fades ----

void AnswerDisplay::Run(Routine routine) {
    StopRoutine();
    routine_ = owner_->StartCoroutine(std::move(routine));
}

void AnswerDisplay::StopRoutine() {
    routine_.Stop();
    routine_ = {};
}

Routine AnswerDisplay::FadeIn() {
    TakeBackPlacedWords();
    // With four answers the fades begin at about 0, 0.15, 0.30 and 0.45 s. The loop ends at about
    // 0.60 s, while the last fade runs until 0.75 s.
    for (size_t k = 0; k < slots_->size() && k < answers_->size(); ++k) {
        callbacks_.showAnswer(k, (*answers_)[k]);
        FadeSlotTexts(k, 0, 1);
        co_await WaitForSeconds(FADE_STAGGER_SECONDS);
    }
}

Routine AnswerDisplay::FadeOut() {
    for (size_t k = 0; k < slots_->size() && k < answers_->size(); ++k) {
        // The negative start keeps the current alpha, so a text caught halfway through its fade-in
        // goes out from there without a jump.
        FadeSlotTexts(k, -1, 0);
        co_await WaitForSeconds(FADE_STAGGER_SECONDS);
    }
    End();
}

Routine AnswerDisplay::ViewSequence() {
    co_await FadeIn();
    co_await WaitForSeconds(VIEW_HOLD_SECONDS);
    co_await FadeOut();
}

void AnswerDisplay::FadeSlotTexts(size_t index, float from, float to) {
    // Two tweens on one label would both write its alpha, so the old one goes first.
    KillFades(index);
    SentenceSlotUI* slot = Slot(index);
    if (!slot) return;
    // Slot found a blank, so index is below slots_->size() and this size is enough.
    if (fades_.size() <= index) fades_.resize(slots_->size());
    for (Label* label : {slot->CharacterText(), slot->PinyinText()}) {
        if (!label) continue;
        if (from >= 0) SetAlpha(label, from);
        fades_[index].push_back(Tweens::Fade(label, to, FADE_SECONDS));
    }
}

void AnswerDisplay::KillFades(size_t index) {
    // fades_ grows only when a fade starts, so an index beyond it has nothing to stop.
    if (index >= fades_.size()) return;
    for (Tween& t : fades_[index])
        t.Kill();
    fades_[index].clear();
}

// ---- ending ----

void AnswerDisplay::End() {
    if (!owner_) return;
    // Copied first, because Abandon resets wordsAside_.
    const std::optional<std::vector<std::string>> aside = wordsAside_;
    Abandon();
    // Slots and entries are emptied together, so a word placed during a display never stays
    // selected behind an empty slot.
    std::vector<std::string>* words = callbacks_.words();
    if (words)
        for (std::string& w : *words)
            w.clear();
    callbacks_.emptyLine();
    // With "A", empty, "B" put aside, blanks 0 and 2 are filled and blank 1 stays empty.
    if (aside && words) {
        // Each word goes back to the blank it stood in.
        for (size_t k = 0; k < aside->size() && k < slots_->size() && k < words->size(); ++k)
            if (!(*aside)[k].empty()) callbacks_.placeWord(k, (*aside)[k]);
    }
    callbacks_.onEnded();
}

void AnswerDisplay::Abandon() {
    // Touches neither the blanks nor the fades already started on them; the caller has to deal
    // with those.
    StopRoutine();
    DropSpeechWait();
    active_ = false;
    wordsAside_.reset();
}

void AnswerDisplay::ForgetLine() {
    // Killed before the handles are dropped, as afterwards nothing here could reach the tweens.
    for (size_t k = 0; k < fades_.size(); ++k)
        KillFades(k);
    fades_.clear();
}
