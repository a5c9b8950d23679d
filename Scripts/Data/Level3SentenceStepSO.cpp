#include "Data/Level3SentenceStepSO.h"

#include "engine/core/TypeRegistry.h"

#include <unordered_set>

TESS_ASSET(Level3SentenceStepSO);

std::vector<std::string> Level3SentenceStepSO::CorrectAnswers() const {
    std::vector<std::string> out;
    for (auto& word : correctAnswers)
        out.push_back(word.character);
    return out;
}

std::vector<WordOption> Level3SentenceStepSO::AllOptions() const {
    // Records are held by value, so there are no absent entries to skip here.
    std::vector<WordOption> out;
    std::unordered_set<std::string> taken;
    for (const auto* list : {&correctAnswers, &distractors})
        for (auto& word : *list)
            if (taken.insert(word.character).second) out.push_back(word);
    return out;
}
