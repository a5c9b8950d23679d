#pragma once
// The speech facade of the learning scenes (GameManager::Instance()->Tts()): every Speak goes to
// the cloud text-to-speech client and plays on the game-manager object's audio source, which
// survives scene loads. There is no second speech path: without the client nothing is spoken.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>

// The scenes that speak through the facade need neither client's header.
class TtsManager;
class VolcengineTtsManager;

class TtsRouter : public engine::Component {
public:
    // Raised right after a clip has started playing on the speech audio source.
    engine::Event<> OnAudioStarted;
    // Raised when the clip's length plus 200 ms has passed. Not raised for a request that fails,
    // is cancelled (by a newer one or Stop) or whose clip cannot be loaded. No request identity:
    // a waiting widget takes the next one raised.
    engine::Event<> OnPlaybackFinished;
    // So that no widget waits for ever: raised when a Speak will bring no finish event because it
    // was refused (blank text, no client, no game manager; raised before Speak returns) or
    // failed (the client's error). The text says why, for logs. A cancelled request and a clip
    // that cannot be loaded raise nothing: widgets keep a guard time for those.
    engine::Event<std::string> OnSpeechFailed;
    // What an OnSpeechFailed handler throws is logged ("[TtsRouter] OnSpeechFailed handler threw:
    // ...") and goes no further; what a start or finish handler throws reaches the client, which
    // reports the request failed.

    // Called once by the game manager with the client found on its object; nativeTts is not used.
    // Each call adds the client's handlers again.
    void Initialize(VolcengineTtsManager* volcTts, TtsManager* nativeTts);

    // `speaker`: a voice id of the cloud service, blank for the client's default voice. The
    // outcome arrives through the events.
    void Speak(const std::string& text, const std::string& speaker = "");
    // rate = clamp(round-half-to-even((speed - 1) x 20), -20, 20) into the client, for every
    // later request. Without the client nothing happens.
    void SetSpeed(float speed);
    // Cancels the current request and stops the speech audio source.
    void Stop();
    bool IsSpeaking() const;

    VolcengineTtsManager* VolcTts() const { return volcTts_.Get(); }
    // What the game manager handed over as the platform engine; never used for speech.
    TtsManager* NativeTts() const { return nativeTts_.Get(); }

    static int SpeedToRate(float speed);

private:
    // The game manager's audio source, added when missing; always 2D, never playing on its own.
    static engine::AudioSource* FindAudioSource();

    engine::Ref<VolcengineTtsManager> volcTts_;
    engine::Ref<TtsManager> nativeTts_;
};
