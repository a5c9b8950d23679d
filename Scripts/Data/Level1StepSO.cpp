/*
 * Registers the step asset and derives fresh lists from its words, so callers can shuffle or edit
 * them without changing the shared step.
 */
#include "Data/Level1StepSO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(Level1StepSO);

std::vector<WordOption> Level1StepSO::AllOptions() const {
    std::vector<WordOption> all = correctSequence;
    all.insert(all.end(), distractors.begin(), distractors.end());
    return all;
}

std::vector<std::string> Level1StepSO::CorrectCharacters() const {
    std::vector<std::string> out;
    for (auto& word : correctSequence)
        out.push_back(word.character);
    return out;
}
