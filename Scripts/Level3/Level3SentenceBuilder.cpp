// Level 3's sentence builder: the step's line and bank, placing and removing words, checking,
// the Check/Next button, redo, speed and mode, the feedback confirmation, and the waits on speech.
#include "Level3/Level3SentenceBuilder.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

using namespace engine;

// Holds one step of the sentence exercise at a time and takes it from setup to the solved event.
// Setup splits the template into fixed text and blanks, and from then on slot k, word k and answer
// k belong together by index. A right card check has the sentence spoken and then offers Next,
// while feedback for wrong checks and voice verdicts goes through the panel's confirmation.
// selectedWords_ also tells whether a step is loaded. Speech ends asynchronously, so
// waitingForNext_ and nextSerial_ decide whether an event or a timeout still counts.
TESS_COMPONENT(Level3SentenceBuilder);

// A test stands for a new run: no press of an earlier one shows in its speed label.
[[maybe_unused]] static const bool RESET = engine::TestReset::Register(
    "game.level3.builder-speed", &Level3SentenceBuilder::ResetSharedSpeedForTests);

namespace {
constexpr const char* TAG = "[SentenceBuilder]";

// The pieces between the blank markers, empty ones kept: m markers give m + 1 pieces.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
    std::vector<std::string> pieces;
    const std::string marker = Level3SentenceBuilder::BLANK;
    size_t from = 0;
    // The search resumes behind the marker just found. With # as the marker, "a##b" gives "a", ""
    // and "b", and "a#" gives "a" and "". LayOutLine needs the empty pieces, because it puts blank
    // k between pieces k and k + 1.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + marker.size();
    }
    pieces.push_back(text.substr(from));
    return pieces;
}
} // namespace

// ---- creation, first frame and end ----

void Level3SentenceBuilder::Awake() {
    // The display refers only to the builder's own members: bound at creation, it is ready for a
    // step set up before the first frame.
    BindAnswerDisplay();
}

void Level3SentenceBuilder::Start() {
    if (Button* b = _redoButton.Get()) b->onClick.AddListener(this, &Level3SentenceBuilder::OnRedo);
    if (Button* b = _speakButton.Get()) b->onClick.AddListener(this, &Level3SentenceBuilder::OnSpeakSentence);
    if (Button* b = _viewAnswerButton.Get())
        b->onClick.AddListener(this, &Level3SentenceBuilder::OnViewAnswer);
    if (Button* b = _speedButton.Get()) b->onClick.AddListener(this, &Level3SentenceBuilder::OnSpeedClick);
    if (Button* b = _modeSwitchButton.Get())
        b->onClick.AddListener(this, &Level3SentenceBuilder::OnModeSwitch);
    if (Button* b = _voiceInputButton.Get())
        b->onClick.AddListener(this, &Level3SentenceBuilder::OnVoiceInputClick);
    if (FeedbackPanel* p = _feedbackPanel.Get())
        p->OnConfirm.Add(this, &Level3SentenceBuilder::OnFeedbackConfirm);
    if (GameObject* panel = _sentenceSpeakPanel.Get()) {
        panel->SetActive(true);
        if (Button* b = _viewAnswerButton.Get()) b->gameObject().SetActive(false);
    }
    // Read before a recording can grey the label out; UnlockControls later restores this colour.
    if (Label* l = _modeSwitchLabel.Get()) modeSwitchLabelOriginalColor_ = l->color;
    // Bound before ApplyMode below, which already calls into the voice part.
    BindVoiceInput();
    started_ = true;
    UpdateSpeedLabel();
    SetVerifyMode();
    UpdateVerifyButton(); // no step yet: nothing to check
    ApplyMode();
}

void Level3SentenceBuilder::OnDestroy() {
    // The speech service is not part of this component, so handlers left on it could be called
    // after the component is gone.
    UnsubscribeFacade();
    voice_.Shutdown();
}

// ---- the step ----

void Level3SentenceBuilder::Setup(const std::string& title, std::shared_ptr<Sprite> illustration,
                                  const std::string& sentenceTemplate,
                                  const std::vector<std::string>& correctAnswers,
                                  const std::vector<WordOption>& allOptions,
                                  const std::optional<std::string>& feedbackText,
                                  const std::string& speaker) {
    // The old step goes even if the new one is then refused, so a refusal leaves an empty builder
    // and not a mixture of two steps.
    Clear();
    const std::vector<std::string> pieces = SplitAtBlanks(sentenceTemplate);
    // SplitAtBlanks returns at least one piece, so the subtraction cannot wrap below zero. Three
    // pieces mean two blanks and need exactly two answers.
    if (pieces.size() - 1 != correctAnswers.size()) {
        // A blank without an answer has no size, an answer without a blank no place.
        Log::Error(std::string(TAG) + " Step refused: the template has " + std::to_string(pieces.size() - 1) +
                   " blanks for " + std::to_string(correctAnswers.size()) + " answers");
        // selectedWords_ stays unset after Clear, which makes a check or a redo return at once
        // until a step is accepted.
        correctAnswers_.clear();
        allOptions_.clear();
        template_.clear();
        SetVerifyMode();
        UpdateVerifyButton();
        return;
    }
    correctAnswers_ = correctAnswers;
    allOptions_ = allOptions;
    feedbackTextContent_ = feedbackText;
    template_ = sentenceTemplate;
    speaker_ = speaker;
    // One empty string per blank. Setting the optional marks the step as loaded, and the size lets
    // OnVerifyClick index the words by answer.
    selectedWords_ = std::vector<std::string>(correctAnswers.size());
    checkCount_ = 0;

    ShowStepHeader(title, std::move(illustration));
    // A new step starts fresh: the buttons a right answer hid come back, and the answers are
    // offered again only after two wrong checks of this step.
    if (Button* b = _speakButton.Get()) b->gameObject().SetActive(true);
    if (Button* b = _speedButton.Get()) b->gameObject().SetActive(true);
    if (Button* b = _viewAnswerButton.Get()) b->gameObject().SetActive(false);
    // The answers must be stored before this call, because the width of a blank is taken from its
    // answer.
    LayOutLine(pieces);
    if (!_wordCardPrefab || !_wordBankContainer)
        Log::Error(std::string(TAG) + " No word card template or bank: the step shows no cards");
    else
        FillBank();
    SetVerifyMode();
    UpdateVerifyButton();
}

void Level3SentenceBuilder::Clear() {
    // Speech of the old step that ends later must not bring up Next in the new one.
    DropSpeechWaits();
    // The display belongs to the step that goes: its words are not given back to the next one.
    display_.Abandon();
    display_.ForgetLine();
    // Stopped while the slots are still in the line, before their references are dropped and their
    // objects moved away.
    for (HorizontalShake& shake : shakes_)
        shake.Stop();
    shakes_.clear();
    selectedWords_.reset();
    slots_.clear();
    cards_.clear();
    if (!trashBin_) {
        GameObject* trash = GameObject::Create(TRASH_NAME, &gameObject());
        trash->SetActive(false);
        trashBin_ = trash;
    }
    for (GameObject* container : {_slotsContainer.Get(), _wordBankContainer.Get()}) {
        if (!container) continue;
        // The children are moved under the inactive bin, not destroyed, and so leave the line and
        // the bank at once. Each SetParent takes child 0 out of the container and the next child
        // moves up, until none is left.
        while (container->ChildCount() > 0)
            container->GetChild(0)->SetParent(trashBin_.Get());
    }
}

void Level3SentenceBuilder::LayOutLine(const std::vector<std::string>& pieces) {
    GameObject* container = _slotsContainer.Get();
    if (!container) {
        Log::Error(std::string(TAG) + " No slots container: the step shows no sentence");
        return;
    }
    // The container stays from step to step, so its layout components are found again and not
    // added twice.
    auto* layout = container->GetOrAddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->spacing = _spacing;
    // The layout only positions the children; the widths given to the texts and blanks below must
    // stay as set.
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    auto* fitter = container->GetOrAddComponent<ContentSizeFitter>();
    fitter->horizontalFit = FitMode::PreferredSize;
    fitter->verticalFit = FitMode::PreferredSize;

    for (size_t k = 0; k < pieces.size(); ++k) {
        if (!pieces[k].empty()) {
            GameObject* go = GameObject::Create("FixedText", container);
            auto* rt = go->GetOrAddComponent<RectTransform>();
            // The width counts UTF-16 units, not bytes. A common Chinese character is one unit but
            // three bytes in UTF-8, so a byte count would make the label three times too wide.
            rt->sizeDelta = {_charWidth * static_cast<float>(Text::Utf16Length(pieces[k])), _fixedTextHeight};
            auto* label = go->AddComponent<Label>();
            label->SetText(pieces[k]);
            label->fontSize = static_cast<int>(_fontSize);
            label->alignment = TextAnchor::MiddleCenter;
            label->color = _textColor;
            label->wrap = false;
            label->raycastTarget = false;
            if (_fontAsset) label->font = _fontAsset;
        }
        // No blank follows the last piece: three pieces give blanks 0 and 1.
        if (k + 1 == pieces.size()) break;
        if (!_slotPrefab) {
            Log::Error(std::string(TAG) + " No slot template: blank " + std::to_string(k) + " is not shown");
            // The empty reference keeps the place. Without it the later slots would each move one
            // down and be paired with the wrong answer.
            slots_.emplace_back();
            continue;
        }
        GameObject* go = Instantiate(*_slotPrefab, container);
        go->SetActive(true);
        auto* slot = go->GetComponent<SentenceSlotUI>();
        if (!slot) Log::Error(std::string(TAG) + " The slot template carries no SentenceSlotUI");
        // A blank is as wide as its answer needs, but not below the minimum. With a minimum of 80
        // and 30 per character, a two-character answer gets 80 and a four-character one 120.
        const float width = std::max(
            _slotMinWidth, _slotWidthPerChar * static_cast<float>(Text::Utf16Length(correctAnswers_[k])));
        if (auto* rt = go->GetComponent<RectTransform>())
            rt->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
        if (slot) {
            slot->SetupEmpty(static_cast<int>(k), k == 0);
            slot->SetUnderlineWidth(width);
        }
        slots_.emplace_back(slot);
    }
    // One shake per slot, since ShakeSlot uses the slot's index here without a range test of its
    // own.
    shakes_.resize(slots_.size());
}

void Level3SentenceBuilder::FillSlot(size_t index, const std::string& character, bool clickable) {
    // A fade still running could go on changing the text's colour, so it ends before the slot is
    // filled. The fill colour is set after the base class has done its part, and it also replaces
    // WRONG_COLOR from an earlier check.
    display_.KillFades(index);
    SentenceBuilderBase::FillSlot(index, character, clickable);
    if (SentenceSlotUI* slot = index < slots_.size() ? slots_[index].Get() : nullptr) {
        if (Label* t = slot->CharacterText()) t->color = _slotFillColor;
        if (Label* t = slot->PinyinText()) t->color = _slotFillColor;
    }
}

void Level3SentenceBuilder::EmptySlot(size_t index, bool isActive) {
    display_.KillFades(index);
    SentenceBuilderBase::EmptySlot(index, isActive);
}

// ---- checking ----

void Level3SentenceBuilder::OnVerifyClick() {
    if (!selectedWords_) return;
    const std::vector<std::string>& words = *selectedWords_;
    bool right = true;
    // Words are compared place by place as exact strings, so two right words in swapped places are
    // both wrong.
    for (size_t k = 0; k < correctAnswers_.size(); ++k)
        if (words[k] != correctAnswers_[k]) right = false;
    if (Button* b = _verifyButton.Get()) b->interactable = false;
    if (!right) {
        // Only wrong checks count, and OnRedo leaves the count alone, so emptying the line does
        // not put off the view-answer button.
        ++checkCount_;
        if (checkCount_ >= 2)
            if (Button* b = _viewAnswerButton.Get()) b->gameObject().SetActive(true);
        // Bounded by slots_ as well, because a step without a slots container has answers but no
        // slots.
        for (size_t k = 0; k < correctAnswers_.size() && k < slots_.size(); ++k) {
            if (words[k] == correctAnswers_[k]) continue;
            if (SentenceSlotUI* slot = slots_[k].Get()) {
                if (Label* t = slot->CharacterText()) t->color = WRONG_COLOR;
                if (Label* t = slot->PinyinText()) t->color = WRONG_COLOR;
            }
            ShakeSlot(k);
        }
    }
    // A listener takes over the outcome: CompleteVerify is not called here then. By this time the
    // wrong words are marked and Check is disabled.
    if (OnVerifyResult) {
        OnVerifyResult(right, words, correctAnswers_);
        return;
    }
    CompleteVerify(right);
}

void Level3SentenceBuilder::ShakeSlot(size_t index) {
    SentenceSlotUI* slot = slots_[index].Get();
    if (!slot) return;
    // The line's layout rewrites the slot's own position every frame; its background (the whole
    // visible slot) is a child the layout leaves alone, so the shake shows there.
    RectTransform* target = nullptr;
    if (Image* bg = slot->Background()) target = bg->rectTransform();
    if (!target) target = slot->GetComponent<RectTransform>();
    shakes_[index].Start(*this, target, SHAKE_AMPLITUDE);
}

void Level3SentenceBuilder::CompleteVerify(bool correct) {
    if (correct) {
        FinishVerify(true);
        return;
    }
    if (FeedbackPanel* panel = _feedbackPanel.Get()) {
        // Written before the panel shows, because OnFeedbackConfirm reads it. A value left by a
        // passed voice verdict would turn this wrong check into a pass.
        pendingIsCorrect_ = false;
        panel->Show(feedbackTextContent_.value_or(DEFAULT_FEEDBACK));
        return;
    }
    FinishVerify(false);
}

void Level3SentenceBuilder::FinishVerify(bool correct) {
    // A wrong answer raises its event at once, a right one does not: OnCorrect waits until the
    // learner presses Next, which PlaySentenceAudio brings up.
    if (!correct) {
        OnIncorrect();
        return;
    }
    if (Button* b = _verifyButton.Get()) b->interactable = false;
    if (GameObject* panel = _sentenceSpeakPanel.Get()) panel->SetActive(true);
    PlaySentenceAudio();
}

std::string Level3SentenceBuilder::BuildFullSentence() const {
    if (template_.empty() || correctAnswers_.empty()) return "";
    std::string out = template_;
    const std::string marker = BLANK;
    size_t from = 0;
    // The search goes on behind the inserted answer, so a marker inside an answer is not replaced.
    // With # as the marker, "x#y#" and the answers "ab" and "c": the first goes in at 1, the
    // search resumes at 3, finds the marker at 4 and gives "xabyc".
    for (const std::string& answer : correctAnswers_) {
        size_t at = out.find(marker, from);
        if (at == std::string::npos) break;
        out.replace(at, marker.size(), answer);
        from = at + answer.size();
    }
    return out;
}

// ---- Check and Next ----

void Level3SentenceBuilder::SetVerifyMode() {
    ShowCheckButton();
    // Voice mode has no Check button; a Next shown there goes again.
    if (Button* b = _verifyButton.Get()) b->gameObject().SetActive(mode_ == Mode::Sentence);
}

void Level3SentenceBuilder::SetNextMode() {
    ShowNextButton([this] { OnNextClick(); });
    if (Button* b = _verifyButton.Get()) {
        // FinishVerify disabled this same button, so it must be enabled again to serve as Next.
        b->interactable = true;
        // A sentence the builder judged right by voice moves on by this button too.
        b->gameObject().SetActive(true);
    }
}

void Level3SentenceBuilder::OnNextClick() {
    // OnCorrect comes last because its handler may set up the next step on this builder before
    // returning; anything placed after it would act on the new step.
    OnNext();
    OnCorrect();
}

// ---- the feedback panel's confirmation ----

void Level3SentenceBuilder::UnlockControls() {
    // The counterpart of LockForRecording: a control locked there has to be released here too.
    if (Button* b = _speakButton.Get()) b->interactable = true;
    if (Button* b = _modeSwitchButton.Get()) {
        b->interactable = true;
        if (Label* l = _modeSwitchLabel.Get()) l->color = modeSwitchLabelOriginalColor_;
    }
    voice_.ResetUI();
}

void Level3SentenceBuilder::OnFeedbackConfirm() {
    // Unlocking comes first, since OnCorrect below may already load the next step. A wrong verdict
    // stays on this step; a right one fills the line and moves on without speaking the sentence or
    // showing Next.
    UnlockControls();
    if (!pendingIsCorrect_) {
        FinishVerify(false);
        return;
    }
    FillCorrectAnswersIntoSlots();
    OnNext();
    OnCorrect();
}

void Level3SentenceBuilder::FillCorrectAnswersIntoSlots() {
    // Only empty slots are filled, so words already standing in the line stay, and the added ones
    // cannot be clicked.
    for (size_t k = 0; k < slots_.size() && k < correctAnswers_.size(); ++k)
        if (SentenceSlotUI* slot = slots_[k].Get(); slot && !slot->IsFilled())
            FillSlot(k, correctAnswers_[k], false);
}

// ---- redo, speed, mode ----

void Level3SentenceBuilder::OnRedo() {
    if (!selectedWords_) return;
    DropSpeechWaits();
    // Redo empties everything, so the words a display put aside are not given back.
    display_.Abandon();
    // The strings are emptied, but the vector stays set and keeps its size: the step remains
    // loaded and the blanks keep their indices.
    for (std::string& w : *selectedWords_)
        w.clear();
    EmptyAllSlots();
    SetVerifyMode();
    UpdateVerifyButton();
}

void Level3SentenceBuilder::OnSpeedClick() {
    // Setup and Clear leave the speed alone, so the choice carries over to the next step.
    sharedSpeed_.Press();
    UpdateSpeedLabel();
}

void Level3SentenceBuilder::UpdateSpeedLabel() {
    ShowSpeed(sharedSpeed_);
}

void Level3SentenceBuilder::OnModeSwitch() {
    // Changed first, because ApplyMode and SetVerifyMode read the new value to decide which
    // buttons show.
    mode_ = mode_ == Mode::Sentence ? Mode::Voice : Mode::Sentence;
    // Speech of the mode left behind acts on nothing, and its display gives the words back.
    DropSpeechWaits();
    if (display_.IsRunning()) ClearSlotsAndRestoreCards();
    ApplyMode();
}

void Level3SentenceBuilder::ApplyMode() {
    const bool sentence = mode_ == Mode::Sentence;
    if (GameObject* bank = _wordBankContainer.Get()) bank->SetActive(sentence);
    if (Button* b = _verifyButton.Get()) b->gameObject().SetActive(sentence);
    if (Button* b = _voiceInputButton.Get()) b->gameObject().SetActive(!sentence);
    if (Label* l = _modeSwitchLabel.Get()) l->SetText(sentence ? TO_VOICE_LABEL : TO_SENTENCE_LABEL);
    voice_.Forget();
    // Voice mode starts with an empty line, so words placed by card are given up. Without a loaded
    // step there is nothing to empty.
    if (!sentence && selectedWords_) OnRedo();
}

// ---- the speech facade ----

void Level3SentenceBuilder::SubscribeFacade() {
    TtsRouter* tts = GameManager::Service(&GameManager::Tts);
    // Can be called before each speech: a service already subscribed to is not added again, so one
    // finish event is not handled twice. If the service has changed, the old one is let go first.
    if (!tts || facade_.Get() == tts) return;
    UnsubscribeFacade();
    tts->OnAudioStarted.Add(this, &Level3SentenceBuilder::OnFacadeStarted);
    tts->OnPlaybackFinished.Add(this, &Level3SentenceBuilder::OnFacadeFinished);
    tts->OnSpeechFailed.Add(this, &Level3SentenceBuilder::OnFacadeFailed);
    facade_ = tts;
}

void Level3SentenceBuilder::UnsubscribeFacade() {
    if (TtsRouter* tts = facade_.Get()) {
        tts->OnAudioStarted.Remove(this, &Level3SentenceBuilder::OnFacadeStarted);
        tts->OnPlaybackFinished.Remove(this, &Level3SentenceBuilder::OnFacadeFinished);
        tts->OnSpeechFailed.Remove(this, &Level3SentenceBuilder::OnFacadeFailed);
    }
    facade_.Reset();
}

void Level3SentenceBuilder::OnFacadeStarted() {
    display_.OnSpeechStarted();
}

void Level3SentenceBuilder::OnFacadeFinished() {
    // The event does not say which speech ended, so the flag decides whether it counts for Next.
    // That is why abandoned speech must go through DropSpeechWaits.
    if (waitingForNext_) EndNextWait();
    display_.OnSpeechFinished();
}

void Level3SentenceBuilder::OnFacadeFailed(std::string why) {
    // A failure nobody here waits for is ignored. Otherwise it is handled like a finish, so the
    // learner still gets Next when the speech fails.
    if (!waitingForNext_ && !display_.IsWaitingForSpeech()) return;
    Log::Warning(std::string(TAG) + " Speech failed (" + why + "); going on");
    OnFacadeFinished();
}

void Level3SentenceBuilder::DropSpeechWaits() {
    waitingForNext_ = false;
    // Clearing the flag is not enough, as a GuardNextWait may still be sleeping. If it holds
    // serial 5, this makes 6 and the next wait 7, so on waking it sees 5 against 7 and leaves the
    // new wait alone.
    ++nextSerial_;
    display_.DropSpeechWait();
}

void Level3SentenceBuilder::PlaySentenceAudio() {
    if (Button* b = _speakButton.Get()) b->gameObject().SetActive(false);
    if (Button* b = _speedButton.Get()) b->gameObject().SetActive(false);
    // The answer is on screen: showing it again would clear the learner's right words.
    if (Button* b = _viewAnswerButton.Get()) b->gameObject().SetActive(false);
    // Without answers BuildFullSentence gives an empty string, so there is nothing to speak and
    // Next comes at once.
    if (correctAnswers_.empty()) {
        SetNextMode();
        return;
    }
    const std::string sentence = BuildFullSentence();
    SetAllCardsUsed(true);
    TtsRouter* tts = GameManager::Service(&GameManager::Tts);
    if (!tts) {
        SetNextMode();
        return;
    }
    SubscribeFacade();
    // Set before Speak, which can raise its failure before returning; set afterwards, the flag
    // would wait for an event already past.
    waitingForNext_ = true;
    const int serial = ++nextSerial_;
    tts->Speak(sentence, speaker_); // a refusal is raised before Speak returns and ends the wait
    // The guard starts only if this very wait is still open. The serial is compared too, since a
    // handler run inside Speak could have ended the wait and begun another.
    if (waitingForNext_ && serial == nextSerial_) StartCoroutine(GuardNextWait(serial));
}

Routine Level3SentenceBuilder::GuardNextWait(int serial) {
    co_await WaitForSeconds(SPEECH_GUARD_SECONDS);
    if (!waitingForNext_ || serial != nextSerial_) co_return;
    Log::Warning(std::string(TAG) + " No speech finish within 20 s; showing Next");
    EndNextWait();
}

void Level3SentenceBuilder::EndNextWait() {
    // The wait is closed before Next shows, so a finish event that comes after the timeout finds
    // nothing to end, and a guard still sleeping finds an old serial.
    waitingForNext_ = false;
    ++nextSerial_;
    SetNextMode();
}
