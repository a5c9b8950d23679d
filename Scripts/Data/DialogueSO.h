#pragma once
// A dialogue of level 2, played line by line by the dialogue runner.
#include "Data/DialogueLine.h"

#include "engine/core/Assets.h"

class DialogueSO : public engine::Asset {
public:
    std::vector<DialogueLine> lines; // "Dialogue Sequence"
    std::string onComplete;          // "Events"; nothing reads it
    TESS_FIELDS(DialogueSO, lines, onComplete)
};
