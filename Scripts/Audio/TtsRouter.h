#pragma once
// Placeholder speech facade: keeps what the game manager hands it; the speech work fills it in.
#include "Audio/TtsManager.h"
#include "Audio/VolcengineTtsManager.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class TtsRouter : public engine::Component {
public:
    void Initialize(VolcengineTtsManager* volcTts, TtsManager* nativeTts) {
        volcTts_ = volcTts;
        nativeTts_ = nativeTts;
    }
    VolcengineTtsManager* VolcTts() const { return volcTts_.Get(); }
    TtsManager* NativeTts() const { return nativeTts_.Get(); }

private:
    engine::Ref<VolcengineTtsManager> volcTts_;
    engine::Ref<TtsManager> nativeTts_;
};
