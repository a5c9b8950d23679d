#pragma once
// An animation that plays between a sentence check and its verdict. It lives on the sentence
// builder's object and registers itself there as the builder's verifier: from the check press
// until Play hands the verdict back with SentenceBuilder::CompleteVerify, the builder waits.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

class SentenceBuilder;

class VerifyAnimator : public engine::Component {
public:
    // Called by the builder at a check press. selected and correctChars are the checked
    // sentence's own copies. An implementation ends, once, with CompleteVerify(isCorrect).
    virtual void Play(bool isCorrect, std::vector<std::string> selected,
                      std::vector<std::string> correctChars) = 0;

    // Ends a running animation where it stands, without a verdict (the builder starts a new step).
    virtual void Stop() {}

    SentenceBuilder* Builder() const { return sentenceBuilder_.Get(); }

    void Awake() override;
    void OnDestroy() override;

protected:
    engine::Ref<SentenceBuilder> sentenceBuilder_;
};
