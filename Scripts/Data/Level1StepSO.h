#pragma once
// One sentence of level 1: the words in their right order plus distractor cards.
#include "Data/WordOption.h"

#include "engine/core/Assets.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <vector>

class Level1StepSO : public engine::Asset {
public:
    int32_t stepNumber = 0; // nothing reads it
    std::string title;
    std::string tooltip; // multi-line; nothing reads it
    std::shared_ptr<engine::Sprite> illustration;
    std::vector<WordOption> correctSequence; // "Correct Sequence"
    std::vector<WordOption> distractors;     // "Distractor Options"
    std::string feedbackText;                // multi-line "Feedback", after a wrong check

    // Every correct word in order, then every distractor in order; nothing removed (the builder
    // shuffles). A new list at each call.
    std::vector<WordOption> AllOptions() const;
    std::vector<std::string> CorrectCharacters() const;

    TESS_FIELDS(Level1StepSO, stepNumber, title, tooltip, illustration, correctSequence, distractors,
                feedbackText)
};
