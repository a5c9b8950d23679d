#pragma once
// Level 3's dialogue with the key person: greeting, then the resolution after the challenge.
#include "Data/DialogueLine.h"

#include "engine/core/Assets.h"

class Level3DialogueSO : public engine::Asset {
public:
    std::vector<DialogueLine> greetingLines; // "Greeting Phase (3 steps)": before the challenge
    std::vector<DialogueLine> successLines;  // "Resolution - Challenge Passed"
    DialogueLine failLine;                   // "Resolution - Challenge Failed"; nothing reads it
    TESS_FIELDS(Level3DialogueSO, greetingLines, successLines, failLine)
};
