/*
 * Starts SDL's audio subsystem on first need and remembers whether that worked, so callers can ask
 * repeatedly at little cost. Restart closes everything and forgets the outcome, letting the next
 * request try again. Master volume is kept by the mixer and only clamped here.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/internal/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"

#include <SDL.h>
#include <algorithm>

namespace engine {
namespace {
bool started = false;
bool failed = false; // tried and failed: don't retry (and re-log) every frame
bool diskOutput = false;
} // namespace

bool AudioSystem::EnsureStarted() {
    if (started) return true;
    if (failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        failed = true;
        Log::Warning(std::string("[Audio] No audio: ") + SDL_GetError());
        return false;
    }
    started = true;
    return true;
}

std::string AudioSystem::DriverName() {
    if (!EnsureStarted()) return "";
    const char* name = SDL_GetCurrentAudioDriver();
    // SDL gives null when no driver is active, and a std::string must not be built from null.
    return name ? name : "";
}

bool AudioSystem::HasOutputDevice() {
    return detail::Mixer::HasDevice();
}

void AudioSystem::Restart() {
    // Microphones and the output device belong to the subsystem, so they are closed before it is
    // shut down.
    detail::CloseMicrophones();
    detail::Mixer::CloseDevice();
    // SDL counts subsystem starts, so only a successful start is matched with a quit.
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started = false;
    failed = false;
}

void AudioSystem::SetDiskOutputForTests(bool enabled) {
    diskOutput = enabled;
}
bool AudioSystem::DiskOutputForTests() {
    return diskOutput;
}

float AudioListener::volume() {
    return detail::Mixer::MasterVolume();
}
void AudioListener::SetVolume(float volume) {
    // Out-of-range values are pulled in: 1.5 becomes 1 and -0.2 becomes 0.
    detail::Mixer::SetMasterVolume(std::clamp(volume, 0.0f, 1.0f));
}

namespace {
// Every voice, recording and device closed; the next use opens the driver that SDL_AUDIODRIVER
// names then.
[[maybe_unused]] const bool RESET = TestReset::Register("audio.system", [] {
    AudioSystem::SetDiskOutputForTests(false);
    AudioSystem::Restart();
    AudioListener::SetVolume(1);
});
} // namespace

} // namespace engine
