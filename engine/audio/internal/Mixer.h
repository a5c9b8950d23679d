#pragma once
// Engine-internal: the voices of the output mixer. AudioSource is its only user. Each voice is
// one clip being played at a rate; the mixer runs in SDL's audio thread and shares nothing with
// the game but its own voice list, behind the device lock.
#include "engine/audio/AudioClip.h"

#include <memory>

namespace engine::detail {

namespace Mixer {
// True when there is a real device to mix into; otherwise the calls below do nothing.
bool HasDevice();
// Starts a clip from frame `startFrame` at `rate` (1 = normal speed); 0 when nothing was started.
int StartVoice(const AudioClip& clip, size_t startFrame, float rate, float volume);
void StopVoice(int voice);
void SetVoiceVolume(int voice, float volume);
// Sample frames of the clip already sent to the device.
size_t VoicePosition(int voice);
// True once a voice has played to its end (or was never started).
bool VoiceFinished(int voice);
void SetMasterVolume(float volume);
float MasterVolume();
void CloseDevice();
} // namespace Mixer

// Called by AudioSystem::Restart before SDL audio shuts down.
void CloseMicrophones();

} // namespace engine::detail
