/*
 * Plays clips through mixer voices, or by counting clock time when there is no device. Play sets
 * the state and starts a voice, and the per-frame TickAll then notices the end of the clip and
 * applies changes of pitch or volume. Every live source is in one shared list, joined in the
 * constructor and left in the destructor.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/internal/Mixer.h"
#include "engine/core/Application.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <vector>

namespace engine {

TESS_COMPONENT(AudioSource);

namespace {
std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> s;
    return s;
}
[[maybe_unused]] const bool STEP = Application::FillFrameStep(FrameStep::AudioSources, &AudioSource::TickAll);
} // namespace

AudioSource::AudioSource() {
    sources().push_back(this);
}

AudioSource::~AudioSource() {
    detail::Mixer::StopVoice(voice_);
    auto& s = sources();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

float AudioSource::EffectiveRate() const {
    // A rate of 0 would never end and SDL refuses it; negative (reverse) play is not supported.
    return std::clamp(pitch, 0.01f, 16.0f);
}

void AudioSource::Play() {
    // Runs before the clip check, so Play without a clip still silences the previous sound.
    Stop();
    if (!clip) return;
    // A separate reference, so assigning another clip during play neither changes what is heard
    // nor frees its samples.
    playingClip_ = clip;
    playing_ = true;
    played_ = 0;
    lastTime_ = Time::timeAsDouble();
    StartAt(0);
}

void AudioSource::StartAt(size_t frame) {
    // The rate and volume given to the voice are remembered so that Tick can tell when the public
    // fields have moved.
    voiceRate_ = EffectiveRate();
    voiceVolume_ = volume;
    voice_ = detail::Mixer::StartVoice(*playingClip_, frame, voiceRate_, voiceVolume_);
}

void AudioSource::Stop() {
    detail::Mixer::StopVoice(voice_);
    voice_ = 0;
    playing_ = false;
    playingClip_.reset();
}

float AudioSource::time() const {
    if (!playing_ || !playingClip_) return 0;
    // The voice position is in clip frames: 22050 at 44100 Hz is 0.5 seconds.
    if (detail::Mixer::HasDevice())
        return playingClip_->frequency() > 0 ? static_cast<float>(detail::Mixer::VoicePosition(voice_)) /
                                                   static_cast<float>(playingClip_->frequency())
                                             : 0;
    return static_cast<float>(played_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::TickAll() {
    auto snapshot = sources(); // Tick never destroys, but keep the loop safe against it
    for (AudioSource* s : snapshot)
        if (s->playing_) s->Tick();
}

void AudioSource::Tick() {
    if (!detail::Mixer::HasDevice()) {
        double now = Time::timeAsDouble();
        // At pitch 2, a step of 0.1 seconds adds 0.2 clip seconds, so a 3-second clip ends after
        // 1.5.
        played_ += (now - lastTime_) * EffectiveRate();
        lastTime_ = now;
        if (played_ >= playingClip_->length()) Stop();
        return;
    }
    if (detail::Mixer::VoiceFinished(voice_)) {
        Stop();
        // Stop has released playingClip_, which StartAt dereferences, so nothing below may run.
        return;
    }
    // Compares clamped rates, so moving pitch from 20 to 30 restarts nothing: both are 16.
    if (EffectiveRate() != voiceRate_) {
        // A new rate needs a new conversion: carry on from where the old voice had got to.
        size_t at = detail::Mixer::VoicePosition(voice_);
        // The position has to be read before this, while the old voice still exists.
        detail::Mixer::StopVoice(voice_);
        StartAt(at);
        if (!voice_) Stop();
    } else if (volume != voiceVolume_) {
        // Not needed after a rate change, since StartAt already passes the current volume.
        voiceVolume_ = volume;
        detail::Mixer::SetVoiceVolume(voice_, volume);
    }
}

} // namespace engine
