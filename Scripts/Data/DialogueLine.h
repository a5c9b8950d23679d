#pragma once
// One line of a dialogue and its answer buttons; held by DialogueSO, Level3DialogueSO and the
// people of level 4's square.
#include "engine/core/Fields.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

struct DialogueChoice {
    std::string choiceText;    // Chinese button text, spoken with the line's voice once picked
    std::string choiceTextEn;  // English button text
    std::string choicePinyin;  // shown once picked
    std::string optionContent; // multi-line; nothing reads it
    TESS_FIELDS(DialogueChoice, choiceText, choiceTextEn, choicePinyin, optionContent)
};

struct DialogueLine {
    std::string speakerName;
    std::string speakerNameEn; // nothing reads it
    std::shared_ptr<engine::Sprite> speakerSprite;
    bool flipSpeaker = false;   // mirror the speaker's picture
    std::string speaker;        // cloud voice id for the line and its choices; blank = default voice
    std::string dialogueText;   // multi-line, Chinese: shown and spoken
    std::string dialogueTextEn; // multi-line, shown in English mode
    std::string pinyin;
    std::vector<DialogueChoice> choices; // a line with choices shows buttons and is not spoken
    TESS_FIELDS(DialogueLine, speakerName, speakerNameEn, speakerSprite, flipSpeaker, speaker, dialogueText,
                dialogueTextEn, pinyin, choices)
};
