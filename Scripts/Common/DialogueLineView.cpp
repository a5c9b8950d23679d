/*
 * Fills a line's elements from its data, then lets the learner hear, translate or answer it. Awake
 * records the template's sizes, Setup loads a line, and later changes of text are followed by
 * FitToText, which works from those recorded sizes. currentTextZh_ and currentTextEn_ hold what
 * the view says now; a pick swaps them from the line's text to the answer's, so speaking and
 * translating follow the answer. currentLine_ keeps the original line throughout and still
 * supplies the speaker.
 */
#include "Common/DialogueLineView.h"

#include "Audio/TtsRouter.h"
#include "Common/SpeedCycle.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

using namespace engine;

TESS_COMPONENT(DialogueLineView);

namespace {
void DestroyChildren(GameObject& parent) {
    for (GameObject* child : parent.Children())
        GameObject::Destroy(child);
}
} // namespace

void DialogueLineView::Awake() {
    if (auto* b = _speakBtn.Get()) b->onClick.AddListener(this, [this] { OnSpeakClick(); });
    if (auto* b = _speedBtn.Get()) b->onClick.AddListener(this, [this] { OnSpeedClick(); });
    if (auto* b = _translateBtn.Get()) b->onClick.AddListener(this, [this] { OnTranslateClick(); });
    UpdateSpeedLabel();
    // The sizes have to be taken before FitToText first overwrites them. Read later, they would be
    // those of the last line shown and no longer the least sizes.
    if (Label* text = _dialogueTextChar.Get()) {
        templateTextHeight_ = text->rectTransform()->Size().y;
        templateTextY_ = text->rectTransform()->anchoredPosition.y;
    }
    if (Label* pinyin = _dialogueTextPinyin.Get()) templatePinyinHeight_ = pinyin->rectTransform()->Size().y;
    if (GameObject* area = _dialogueTextArea.Get())
        if (auto* rt = area->GetComponent<RectTransform>()) templateAreaHeight_ = rt->Size().y;
    if (auto* rt = GetComponent<RectTransform>()) templateLineHeight_ = rt->Size().y;
}

void DialogueLineView::FitToText() {
    Label* text = _dialogueTextChar.Get();
    GameObject* area = _dialogueTextArea.Get();
    RectTransform* areaRt = area ? area->GetComponent<RectTransform>() : nullptr;
    // A text height of zero means Awake has not run or found no text element to measure, so there
    // is no base to grow from.
    if (!text || !areaRt || templateTextHeight_ <= 0) return;
    // The pinyin row wraps too, and the text moves down by what it grew.
    float pinyinGrown = 0;
    if (Label* pinyin = _dialogueTextPinyin.Get(); pinyin && templatePinyinHeight_ > 0) {
        const float h = std::max(templatePinyinHeight_, pinyin->preferredHeight());
        pinyin->rectTransform()->SetSizeWithCurrentAnchors(Axis::Vertical, h);
        // A hidden pinyin row adds nothing, and the text returns to its template position. The
        // result thus depends on the row's visibility at the time of the call.
        if (pinyin->gameObject().activeSelf()) pinyinGrown = h - templatePinyinHeight_;
    }
    const float textHeight = std::max(templateTextHeight_, text->preferredHeight());
    const float grown = textHeight - templateTextHeight_ + pinyinGrown;
    text->rectTransform()->SetSizeWithCurrentAnchors(Axis::Vertical, textHeight);
    text->rectTransform()->anchoredPosition.y = templateTextY_ - pinyinGrown;
    areaRt->SetSizeWithCurrentAnchors(Axis::Vertical, templateAreaHeight_ + grown);
    if (auto* rt = GetComponent<RectTransform>())
        rt->SetSizeWithCurrentAnchors(Axis::Vertical, templateLineHeight_ + grown);
}

// Also resets what an earlier line or pick left behind: the translation state, the hidden pinyin,
// a mirrored picture and old answer buttons.
void DialogueLineView::Setup(const DialogueLine& line) {
    currentLine_ = line;
    showingTranslation_ = false;
    currentTextZh_ = line.dialogueText;
    currentTextEn_ = line.dialogueTextEn;

    if (auto* image = _speakerImage.Get()) {
        image->sprite = line.speakerSprite;
        image->SetEnabled(line.speakerSprite != nullptr); // no picture rather than a blank box
        image->rectTransform()->localScale = line.flipSpeaker ? Vector3{-1, 1, 1} : Vector3{1, 1, 1};
    }
    if (auto* name = _speakerName.Get()) name->SetText(line.speakerName);
    if (auto* pinyin = _dialogueTextPinyin.Get()) pinyin->SetText(line.pinyin);
    if (auto* text = _dialogueTextChar.Get()) text->SetText(line.dialogueText);
    SetPinyinShown(true);

    // Old answers go first, because BuildChoices only adds buttons to the container.
    ClearChoices();
    if (!line.choices.empty()) {
        if (auto* area = _dialogueTextArea.Get()) area->SetActive(false);
        BuildChoices();
    }
    FitToText();
}

void DialogueLineView::ReplaceContent(const std::string& pinyin, const std::string& text) {
    if (auto* p = _dialogueTextPinyin.Get()) p->SetText(pinyin);
    if (auto* t = _dialogueTextChar.Get()) t->SetText(text);
    FitToText();
}

void DialogueLineView::ClearChoices() {
    GameObject* container = _choicesContainer.Get();
    if (!container) return;
    DestroyChildren(*container);
    container->SetActive(false);
}

void DialogueLineView::BuildChoices() {
    GameObject* container = _choicesContainer.Get();
    Prefab* prefab = _choiceBtnPrefab.get();
    if (!container || !prefab || !currentLine_) return;
    container->SetActive(true);
    for (const DialogueChoice& choice : currentLine_->choices) {
        GameObject* go = Instantiate(*prefab, container);
        go->SetActive(true);
        // The labels are told apart by their order alone: the first takes the answer's text, the
        // second its English. A template with a single label shows no English.
        std::vector<Label*> labels = go->GetComponentsInChildren<Label>();
        if (labels.size() >= 1) labels[0]->SetText(choice.choiceText);
        if (labels.size() >= 2) labels[1]->SetText(choice.choiceTextEn);
        GameObject* indicator = nullptr;
        for (GameObject* child : go->Children())
            if (child->name() == INDICATOR_NAME) indicator = child;
        if (auto* button = go->GetComponent<Button>()) {
            Ref<GameObject> indicatorRef(indicator);
            // The choice is captured as a copy, since the loop's reference points into
            // currentLine_, which the next Setup replaces. The indicator may be null;
            // HandleChoiceClick tests for it.
            button->onClick.AddListener(this, [this, choice, indicatorRef] {
                StartCoroutine(HandleChoiceClick(choice, indicatorRef));
            });
        }
    }
}

// Runs on this view, not on the clicked button, because ClearChoices destroys that button before
// the routine ends. The parameters are values so that they last across the wait.
Routine DialogueLineView::HandleChoiceClick(DialogueChoice choice, Ref<GameObject> indicator) {
    if (GameObject* shown = indicator.Get()) shown->SetActive(true);
    // Locking the whole set keeps a second answer from being picked during the pause. The buttons
    // are not unlocked again; ClearChoices removes them.
    if (GameObject* container = _choicesContainer.Get())
        for (Button* button : container->GetComponentsInChildren<Button>(true))
            button->interactable = false;

    const float delay = _choiceIndicatorDelay;
    co_await WaitForSeconds(delay);

    ReplaceContent(choice.choicePinyin, choice.choiceText);
    currentTextZh_ = choice.choiceText;
    currentTextEn_ = choice.choiceTextEn;
    showingTranslation_ = false;
    SetPinyinShown(true);
    ClearChoices();
    if (auto* area = _dialogueTextArea.Get()) area->SetActive(true);
    // Raised last, so a listener that reads the view finds the answer in place and the answer
    // container hidden.
    OnChoiceSelected(choice);
}

void DialogueLineView::OnSpeakClick() {
    // Speaks the Chinese text even while the English is showing. If a picked answer has no text,
    // the original line is spoken instead; if that is empty too, nothing is.
    std::string text = currentTextZh_;
    if (text.empty() && currentLine_) text = currentLine_->dialogueText;
    if (text.empty()) return;
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts))
        tts->Speak(text, currentLine_ ? currentLine_->speaker : "");
}

void DialogueLineView::OnSpeedClick() {
    // The cycle is built afresh from this view's own speed, so a press steps on from what this
    // button shows, even if another view was pressed in between.
    SpeedCycle cycle = SpeedCycle::AtSpeed(currentSpeed_);
    currentSpeed_ = cycle.Press(); // hands the speed to the facade when there is one
    UpdateSpeedLabel();
}

void DialogueLineView::UpdateSpeedLabel() {
    if (auto* label = _speedBtnLabel.Get()) label->SetText(SpeedCycle::LabelFor(currentSpeed_));
}

void DialogueLineView::OnTranslateClick() {
    showingTranslation_ = !showingTranslation_;
    if (!currentLine_) return;
    if (auto* text = _dialogueTextChar.Get())
        text->SetText(showingTranslation_ ? currentTextEn_ : currentTextZh_);
    // The row is hidden or shown before the refit, because FitToText counts the pinyin's growth
    // only while the row is active.
    SetPinyinShown(!showingTranslation_);
    FitToText();
}

void DialogueLineView::SetPinyinShown(bool shown) {
    if (auto* pinyin = _dialogueTextPinyin.Get()) pinyin->gameObject().SetActive(shown);
}
