#pragma once
// One fill-in-the-blank sentence of level 3: a template with "___" blanks, one answer per blank
// in order, and a shared pool of distractors.
#include "Data/WordOption.h"

#include "engine/core/Assets.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <vector>

class Level3SentenceStepSO : public engine::Asset {
public:
    static constexpr const char* BLANK = "___";

    int32_t stepNumber = 0; // nothing reads it
    std::string title;
    std::string tooltip; // multi-line; nothing reads it
    std::shared_ptr<engine::Sprite> illustration;
    std::string speaker;                    // "TTS Voice": voice id for the whole sentence; blank = default
    std::string sentenceTemplate;           // "Sentence Template": each blank written as "___"
    std::vector<WordOption> correctAnswers; // "Correct Answers (in order of appearance)"
    std::vector<WordOption> distractors;    // "Distractors (shared pool)"
    std::string feedbackText;               // multi-line "Feedback"

    // The character of each answer, one per blank, repeats kept. A new list at each call.
    std::vector<std::string> CorrectAnswers() const;
    // Answers then distractors, each distinct character once (the first entry carrying it wins,
    // with its pinyin, title and audio). A new list at each call.
    std::vector<WordOption> AllOptions() const;

    TESS_FIELDS(Level3SentenceStepSO, stepNumber, title, tooltip, illustration, speaker, sentenceTemplate,
                correctAnswers, distractors, feedbackText)
};
