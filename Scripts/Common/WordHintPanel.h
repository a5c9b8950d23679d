#pragma once
// The hint panel that word cards and sentence slots share: a word record's title, pinyin, English
// word, English and Chinese sentences, opened and closed by the small top-expand button and
// closed by a press anywhere outside it. It remembers where it lives (its home) so that the
// on-screen clamp, which shifts it while it is open, never makes it drift.
#include "Data/WordOption.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

class WordHintPanel {
public:
    struct Texts {
        engine::Label* title;
        engine::Label* pinyin;
        engine::Label* engWord;
        engine::Label* engSentence;
        engine::Label* chiSentence;
    };
    // The record's five fields into the texts that are set; all empty without a record. The
    // title never falls back to the character.
    static void WriteTexts(const Texts& texts, const WordOption* option);

    // Closes the panel where it stands and takes its current anchored position as its home.
    void Take(engine::GameObject* panel);
    // Closes the panel without moving it.
    static void Hide(engine::GameObject* panel);

    // Opens a closed panel at its home plus the on-screen correction; closes an open one back at
    // its home.
    void Toggle(engine::GameObject* panel);
    // Closes an open panel back at its home.
    void Close(engine::GameObject* panel);
    bool IsOpen(const engine::GameObject* panel) const;

    // Once per frame: a press that began outside the open panel closes it. A press on the panel,
    // on anything under it, on the top-expand button or anything under that button (its icon) is
    // left alone: the button's own click toggles the panel.
    void CloseOnPressOutside(engine::GameObject* panel, const engine::GameObject* topExpandButton);

    engine::Vector2 Home() const { return home_; }

private:
    engine::Ref<engine::RectTransform> rect_;
    engine::Vector2 home_{0, 0};
};
