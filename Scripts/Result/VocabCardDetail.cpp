/*
 * Fills a prebuilt detail panel from one vocabulary entry and reports clicks that land outside its
 * card. Show activates the object, sets the word and passes one string through ShowReadings and
 * then ShowUses; each adds the parts it could not fill, and Show logs the result as a single
 * warning. Both clear their container before cloning one template per item. The sound buttons keep
 * copies of what they play, so a later tap does not depend on the entry passed to Show.
 */
#include "Result/VocabCardDetail.h"

#include "Audio/TtsRouter.h"
#include "Common/LocalAudioPlayer.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

#include <map>

using namespace engine;

TESS_COMPONENT(VocabCardDetail);

namespace {

// Speaks with the default voice; without a game manager or speech facade nothing happens.
void Speak(const std::string& text) {
    if (text.empty()) return;
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Speak(text, "");
}

// Call this after SetText: the width comes from the text the label holds at that moment.
void FitWidth(Label& label) {
    LayoutRebuilder::ForceRebuildLayoutImmediate(label.gameObject());
    if (auto* rt = label.GetComponent<RectTransform>())
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, label.preferredWidth());
}

// The rising index needs Destroy to leave the child list unchanged during the loop; if children
// were detached at once, every second one would be skipped.
void DestroyChildren(GameObject& parent) {
    for (size_t i = 0; i < parent.ChildCount(); ++i)
        GameObject::Destroy(parent.GetChild(i));
}

// A missing child and a child without the component both give nullptr, so callers need one check
// only.
template <class T> T* ChildComponent(GameObject& parent, const char* name) {
    GameObject* child = parent.Find(name);
    return child ? child->GetComponent<T>() : nullptr;
}

// The panel's labels by their objects' names, anywhere below it; a later one replaces an earlier.
std::map<std::string, Label*> LabelsByName(GameObject& panel) {
    std::map<std::string, Label*> labels;
    panel.VisitTree(
        [&](GameObject* go) {
            if (auto* label = go->GetComponent<Label>()) labels[go->name()] = label;
            return true;
        },
        true);
    return labels;
}

// Adds a part once, however many items lack it: three chips without a "PinyinText" give one
// mention. The test is a substring search, so wording contained in an earlier note would be
// dropped too.
void Note(std::string& missing, const std::string& what) {
    if (missing.find(what) == std::string::npos) missing += (missing.empty() ? "" : ", ") + what;
}

} // namespace

void VocabCardDetail::Show(const VocabEntry& entry) {
    gameObject().SetActive(true);
    if (auto* word = _wordText.Get()) word->SetText(entry.word);
    // A detail authored without one of its parts still shows the rest; one line per Show says
    // what was left out, so a broken scene is seen at once.
    std::string missing;
    ShowReadings(entry, missing);
    ShowUses(entry, missing);
    if (!missing.empty()) Log::Warning("[VocabCardDetail] Left out of \"" + entry.word + "\": " + missing);
}

void VocabCardDetail::ShowReadings(const VocabEntry& entry, std::string& missing) {
    GameObject* container = _wordPinyinContainer.Get();
    if (!container) {
        // An entry without readings loses nothing here, so it adds no note.
        if (!entry.pinyins.empty()) Note(missing, "the readings (no pinyin container)");
        return;
    }
    // Cleared before the template check, so the previous entry's chips do not stay under the new
    // word when the template is missing.
    DestroyChildren(*container);
    if (!entry.pinyins.empty() && !_pinyinPanelPrefab) {
        Note(missing, "the readings (no chip template)");
        return;
    }
    for (size_t i = 0; i < entry.pinyins.size(); ++i) {
        const PinyinEntry& reading = entry.pinyins[i];
        // Added before every chip but the first, so three readings get two slashes and a single
        // reading none.
        if (i > 0) AddSeparator();
        GameObject* chip = Instantiate(*_pinyinPanelPrefab, container);
        chip->SetActive(true);

        Button* speak = ChildComponent<Button>(*chip, "PinyinSpeakBtn");
        if (Label* text = ChildComponent<Label>(*chip, "PinyinText")) {
            text->SetText(reading.text);
            FitWidth(*text);
            // The chip is as wide as its button, text and padding together: a 40 wide button, a 60
            // wide text and a padding of 8 give 108. Without a button the first part counts as 0.
            float buttonWidth = 0;
            if (GameObject* button = chip->Find("PinyinSpeakBtn"))
                if (auto* rt = button->GetComponent<RectTransform>()) buttonWidth = rt->Size().x;
            if (auto* rt = chip->GetComponent<RectTransform>())
                rt->SetSizeWithCurrentAnchors(Axis::Horizontal,
                                              buttonWidth + text->preferredWidth() + _pinyinPanelPadding);
        } else {
            Note(missing, "a chip's \"PinyinText\"");
        }
        if (speak) {
            speak->onClick.RemoveAllListeners();
            // Copied by value because the listener outlives this loop and the reference into the
            // entry. A reading with a recorded clip plays it; one without is spoken from its text.
            auto clip = reading.audio;
            std::string text = reading.text;
            speak->onClick.AddListener(this, [clip, text] {
                if (clip)
                    LocalAudioPlayer::Play(clip, 1);
                else
                    Speak(text);
            });
        } else {
            Note(missing, "a chip's \"PinyinSpeakBtn\"");
        }
    }
}

// Needs the container that ShowReadings has already checked. The slash becomes its child, so the
// next DestroyChildren removes it along with the chips.
void VocabCardDetail::AddSeparator() {
    GameObject* slash = GameObject::Create(SEPARATOR_NAME);
    auto* rt = slash->AddComponent<RectTransform>();
    rt->SetParent(_wordPinyinContainer.Get(), false);
    auto* label = slash->AddComponent<Label>();
    label->SetText("/");
    label->fontSize = static_cast<int>(SEPARATOR_FONT_SIZE);
    label->color = SEPARATOR_COLOR;
    label->alignment = TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*slash);
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, SEPARATOR_WIDTH);
}

void VocabCardDetail::ShowUses(const VocabEntry& entry, std::string& missing) {
    GameObject* container = _posContainer.Get();
    if (!container) {
        if (!entry.posEntries.empty()) Note(missing, "the uses (no part-of-speech container)");
        return;
    }
    DestroyChildren(*container);
    // Runs after the clearing, so an entry without uses leaves the container empty and adds no
    // note.
    if (entry.posEntries.empty()) return;
    if (!_posPanelPrefab) {
        Note(missing, "the uses (no panel template)");
        return;
    }
    for (size_t i = 0; i < entry.posEntries.size(); ++i) {
        const VocabPosEntry& use = entry.posEntries[i];
        GameObject* panel = Instantiate(*_posPanelPrefab, container);
        panel->SetActive(true);
        auto labels = LabelsByName(*panel);
        // Labels are optional: an absent name is passed over without a note, unlike the sentence
        // button below.
        auto set = [&](const char* name, const std::string& text, bool fit) {
            auto it = labels.find(name);
            if (it == labels.end()) return;
            it->second->SetText(text);
            if (fit) FitWidth(*it->second);
        };
        set("NumberText", std::to_string(i + 1) + ".", false);
        set("WordText", use.word, true);
        set("PinyinText", use.wordPinyin, true);
        set("PosText", use.partOfSpeech, false);
        set("SentenceExamPinyin", use.sentencePinyin, false);
        set("SentenceExamText", use.sentenceCn, false);
        set("SentenceExamEng", use.sentenceEn, false);
        if (Button* speak = ChildComponent<Button>(*panel, "SentenceSpeakBtn")) {
            speak->onClick.RemoveAllListeners();
            std::string sentence = use.sentenceCn;
            speak->onClick.AddListener(this, [sentence] { Speak(sentence); });
        } else {
            Note(missing, "a panel's \"SentenceSpeakBtn\"");
        }
    }
}

// Without a card rectangle there is no outside to test, so no click raises OnClose. This method
// does not hide the panel itself; that is left to the listeners.
void VocabCardDetail::OnPointerClick(const PointerEventData& data) {
    RectTransform* card = _cardRect.Get();
    if (!card) return;
    if (!RectTransformUtility::RectangleContainsScreenPoint(*card, data.position, data.pressEventCamera))
        OnClose.Invoke();
}
