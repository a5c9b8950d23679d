/*
 * Registers itself with its object's builder, and withdraws only if no other animator has taken
 * the place.
 */
#include "Level1/VerifyAnimator.h"

#include "Level1/SentenceBuilder.h"

void VerifyAnimator::Awake() {
    sentenceBuilder_.Reset(GetComponent<SentenceBuilder>());
    if (SentenceBuilder* b = sentenceBuilder_.Get()) b->SetVerifier(this);
}

void VerifyAnimator::OnDestroy() {
    if (SentenceBuilder* b = sentenceBuilder_.Get(); b && b->Verifier() == this) b->SetVerifier(nullptr);
}
