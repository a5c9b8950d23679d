#pragma once
// What the level tests and the whole-game test read and tap alike: the answers a dialogue offers
// on its line on show, the word card that shows a character, a level's flags in the progress
// stored under a learner's key, and the taps on a sentence builder (levels 1 and 3 build alike).
// For tests that link the game (tessaryn_game).
#include "Common/DialoguePanel.h"
#include "Common/SentenceSlotUI.h"
#include "Common/WordCardUI.h"
#include "Core/SettingsKeys.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

// The answer buttons on show on the dialogue's current line, in order; empty while it offers none.
inline std::vector<engine::Button*> AnswerButtons(DialoguePanel* dialogue) {
    std::vector<engine::Button*> out;
    DialogueLineView* view = dialogue ? dialogue->CurrentLineView() : nullptr;
    engine::GameObject* choices = view ? view->gameObject().Find("Choices") : nullptr;
    for (size_t i = 0; choices && i < choices->ChildCount(); ++i)
        if (auto* b = choices->GetChild(i)->GetComponent<engine::Button>();
            b && choices->GetChild(i)->activeInHierarchy())
            out.push_back(b);
    return out;
}

// The card of `cards` that shows the character; nullptr when none does.
inline WordCardUI* CardShowing(const std::vector<WordCardUI*>& cards, const std::string& character) {
    for (WordCardUI* c : cards)
        if (c->Character() == character) return c;
    return nullptr;
}

// A level's flag ("completed", "unlocked") in the progress stored under the learner's key (the
// store's text: a list of {id, completed, unlocked}); false when the level or the text is absent.
inline bool StoredLevelFlag(const std::string& nickname, int id, const char* flag) {
    const std::string stored =
        engine::PlayerPrefs::GetString(SettingsKeys::UserKey(nickname, SettingsKeys::LEVELS_KEY), "");
    for (auto& level : engine::Json::parse(stored.empty() ? "[]" : stored))
        if (level["id"] == id) return level[flag].get<bool>();
    return false;
}

// A learner's taps on a sentence builder's cards, slots and check button, for a fixture on a
// scene-playing base (GameSceneTest or one derived from it) that keeps the builder on show in
// `builder`. Builder is SentenceBuilder or Level3SentenceBuilder.
template <class Base, class Builder> class BuilderPlay : public Base {
protected:
    WordCardUI* CardFor(const std::string& character) const {
        return CardShowing(builder->Cards(), character);
    }
    // A tap on the face of the card showing the character.
    void TapCard(const std::string& character) {
        WordCardUI* card = CardFor(character);
        ASSERT_NE(card, nullptr) << character;
        Base::Tap(Base::CentreOf(card->SelectButton()->gameObject()));
    }
    // A tap on the slot's button, which covers the slot.
    void TapSlot(size_t index) {
        SentenceSlotUI* slot = builder->Slots().at(index);
        ASSERT_NE(slot->SlotButton(), nullptr) << "slot " << index;
        Base::Tap(Base::CentreOf(slot->SlotButton()->gameObject()));
    }
    void TapVerify() { Base::Tap(Base::CentreOf(builder->VerifyButton()->gameObject())); }
    // Taps the cards showing the words, in order.
    void Fill(const std::vector<std::string>& words) {
        for (const auto& w : words)
            TapCard(w);
    }
    bool VerifyEnabled() const { return builder->VerifyButton()->interactable; }
    std::string VerifyText() const { return builder->VerifyButtonText()->text; }

    Builder* builder = nullptr;
};

} // namespace testsupport
