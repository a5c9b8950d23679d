#pragma once
// A component that plays one clip at a time through the mixer (or the null device).
//
// `pitch` is the playback rate: 2 plays twice as fast and an octave higher, so a clip lasts
// length / pitch. `playOnAwake` starts the clip when the source is enabled (scene load or
// AddComponent followed by setting the clip and enabling). `spatialBlend` is kept for the scene
// data: we have no 3D listener, so every source sounds as plain 2D.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <memory>

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool playOnAwake = true;
    float spatialBlend = 0; // 0 = 2D, 1 = 3D

    // Plays `clip` from its start, replacing whatever this source was playing.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the clip (clip time, not wall time).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

    // The frame's "audio sources" step: every playing source checked; public for that step only.
    static void TickAll();

private:
    void Tick();
    void StartAt(size_t frame);
    float EffectiveRate() const;

    bool playing_ = false;
    int voice_ = 0;
    std::shared_ptr<AudioClip> playingClip_;
    // Null device: clip seconds played so far, advanced by delta time x pitch.
    double played_ = 0;
    double lastTime_ = 0;
    float voiceRate_ = 1;
    float voiceVolume_ = 1;

    TESS_FIELDS(AudioSource, clip, volume, pitch, playOnAwake, spatialBlend)
};

} // namespace engine
