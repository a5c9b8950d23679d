#pragma once
// The audio device and the global listener volume.
//
// Sound goes through our own mixer on SDL's audio callback. When there is no real output device
// (audio cannot start, or the driver is "dummy" or "disk" as in CI and headless runs) a null
// device takes its place: sources keep the same playing state on the engine's clock, so a clip
// counts as playing for its length divided by its pitch.
#include <string>

namespace engine {

class AudioListener {
public:
    // 0 silences everything, 1 is full volume; values are clamped to 0..1.
    static float volume();
    static void SetVolume(float volume);
};

namespace AudioSystem {
// Starts SDL audio when it has not been started; false when it cannot start.
bool EnsureStarted();
// The SDL audio driver in use ("" when audio could not start).
std::string DriverName();
// True when sound reaches a real device; false for the null device.
bool HasOutputDevice();
// Stops every voice and recording, closes the devices and shuts SDL audio down, so that the next
// use starts it again and reads SDL_AUDIODRIVER anew (tests switch drivers this way).
void Restart();
// Tests: let the "disk" driver count as a real output device (SDL writes the mix to the file
// named by SDL_DISKAUDIOFILE), so the mixer itself can be checked. Takes effect at the next Restart.
void SetDiskOutputForTests(bool enabled);
bool DiskOutputForTests();
} // namespace AudioSystem

} // namespace engine
