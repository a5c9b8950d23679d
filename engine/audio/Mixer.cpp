#include "engine/audio/internal/Mixer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace engine::detail {
namespace {

// One clip in flight. The whole remaining clip is converted into the stream when the voice
// starts, so the audio thread never reads a clip that game code might be writing.
struct Voice {
    int id = 0;
    SDL_AudioStream* stream = nullptr;
    float volume = 1;
    size_t startFrame = 0;
    double sourcePerOutput = 1; // clip frames per device frame
    size_t outputFrames = 0;    // device frames taken from the stream so far
};

struct State {
    bool opened = false; // tried to open (successfully or not)
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec format{};
    std::vector<Voice> voices;  // under the device lock
    std::vector<float> scratch; // audio thread only
    std::atomic<float> master{1.0f};
    int nextId = 1;
};
State& state() {
    static State s;
    return s;
}

void freeVoice(Voice& v) {
    if (v.stream) SDL_FreeAudioStream(v.stream);
    v.stream = nullptr;
}

void SDLCALL mixInto(void*, Uint8* bytes, int len) {
    State& s = state();
    float* out = reinterpret_cast<float*>(bytes);
    const size_t n = static_cast<size_t>(len) / sizeof(float);
    std::fill(out, out + n, 0.0f);
    if (s.scratch.size() < n) s.scratch.resize(n);
    const size_t channels = s.format.channels ? s.format.channels : 1;
    for (auto& v : s.voices) {
        int got = SDL_AudioStreamGet(v.stream, s.scratch.data(), len);
        if (got > 0) {
            size_t m = static_cast<size_t>(got) / sizeof(float);
            for (size_t i = 0; i < m; ++i)
                out[i] += s.scratch[i] * v.volume;
            v.outputFrames += m / channels;
        }
        if (got < len && SDL_AudioStreamAvailable(v.stream) == 0) freeVoice(v);
    }
    s.voices.erase(std::remove_if(s.voices.begin(), s.voices.end(), [](const Voice& v) { return !v.stream; }),
                   s.voices.end());
    const float master = s.master.load(std::memory_order_relaxed);
    for (size_t i = 0; i < n; ++i)
        out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

// The null device stands in for "dummy" and "disk": neither is heard, and "disk" would write a
// file into the working folder.
bool isNullDriver(const std::string& name) {
    return name.empty() || name == "dummy" || (name == "disk" && !AudioSystem::DiskOutputForTests());
}

void openDevice() {
    State& s = state();
    if (s.opened) return;
    s.opened = true;
    if (!AudioSystem::EnsureStarted() || isNullDriver(AudioSystem::DriverName())) return;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = mixInto;
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &s.format,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!s.device) {
        Log::Warning(std::string("[Audio] No output device, sound is off: ") + SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(s.device, 0);
}

Voice* find(int id) {
    for (auto& v : state().voices)
        if (v.id == id) return &v;
    return nullptr;
}

class DeviceLock {
public:
    DeviceLock() { SDL_LockAudioDevice(state().device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(state().device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

} // namespace

bool Mixer::HasDevice() {
    openDevice();
    return state().device != 0;
}

int Mixer::StartVoice(const AudioClip& clip, size_t startFrame, float rate, float volume) {
    if (!HasDevice() || clip.frequency() <= 0 || startFrame >= clip.samples()) return 0;
    State& s = state();
    // Pitch as playback rate: the clip is declared at frequency * rate and resampled to the device.
    int sourceRate = std::max(1, static_cast<int>(std::lround(static_cast<double>(clip.frequency()) * rate)));
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip.channels()),
                                                 sourceRate, AUDIO_F32SYS, s.format.channels, s.format.freq);
    if (!stream) {
        Log::Error(std::string("[Audio] Cannot convert clip '") + clip.name() + "': " + SDL_GetError());
        return 0;
    }
    const auto& data = clip.data();
    size_t first = startFrame * static_cast<size_t>(clip.channels());
    size_t bytes = (data.size() - first) * sizeof(float);
    // Small pieces: SDL 2.26 drops the tail of a resampled stream (about 512 source frames) when
    // it was put in large pieces; 128 frames at a time converts every sample (MixerDiskTest).
    const size_t piece = 128 * static_cast<size_t>(clip.channels()) * sizeof(float);
    const Uint8* base = reinterpret_cast<const Uint8*>(data.data() + first);
    for (size_t off = 0; off < bytes; off += piece)
        SDL_AudioStreamPut(stream, base + off, static_cast<int>(std::min(piece, bytes - off)));
    SDL_AudioStreamFlush(stream);
    Voice v;
    v.stream = stream;
    v.volume = volume;
    v.startFrame = startFrame;
    v.sourcePerOutput = static_cast<double>(clip.frequency()) * rate / s.format.freq;
    DeviceLock lock;
    v.id = s.nextId++;
    s.voices.push_back(v);
    return v.id;
}

void Mixer::StopVoice(int id) {
    if (!id || !state().device) return;
    DeviceLock lock;
    auto& voices = state().voices;
    for (auto it = voices.begin(); it != voices.end(); ++it)
        if (it->id == id) {
            freeVoice(*it);
            voices.erase(it);
            return;
        }
}

void Mixer::SetVoiceVolume(int id, float volume) {
    if (!id || !state().device) return;
    DeviceLock lock;
    if (Voice* v = find(id)) v->volume = volume;
}

size_t Mixer::VoicePosition(int id) {
    if (!id || !state().device) return 0;
    DeviceLock lock;
    Voice* v = find(id);
    if (!v) return 0;
    return v->startFrame + static_cast<size_t>(static_cast<double>(v->outputFrames) * v->sourcePerOutput);
}

bool Mixer::VoiceFinished(int id) {
    if (!id || !state().device) return true;
    DeviceLock lock;
    return find(id) == nullptr;
}

void Mixer::SetMasterVolume(float volume) {
    state().master.store(volume, std::memory_order_relaxed);
}
float Mixer::MasterVolume() {
    return state().master.load(std::memory_order_relaxed);
}

void Mixer::CloseDevice() {
    State& s = state();
    if (s.device) {
        SDL_CloseAudioDevice(s.device); // waits for the callback to return
        for (auto& v : s.voices)
            freeVoice(v);
        s.voices.clear();
    }
    s.device = 0;
    s.opened = false;
}

} // namespace engine::detail
