#include "engine/audio/Microphone.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/internal/Mixer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <map>

namespace engine {
namespace {

constexpr int MAX_LENGTH_SEC = 3600;
constexpr int MAX_FREQUENCY = 192000;

struct Recording {
    SDL_AudioDeviceID device = 0;
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    size_t position = 0; // next frame to write
    bool active = true;  // false once a recording without loop has filled its clip
};

std::map<std::string, Recording>& recordings() {
    static std::map<std::string, Recording> r;
    return r;
}

[[maybe_unused]] const bool STEP = Application::FillFrameStep(FrameStep::Microphone, &Microphone::PumpAll);

void close(Recording& r) {
    if (r.device) SDL_CloseAudioDevice(r.device);
    r.device = 0;
}

// Moves everything queued by the capture thread into the clip. Returns false once a recording
// without loop is full.
bool pump(Recording& r) {
    const size_t length = r.clip->samples();
    std::vector<std::int16_t> pcm(4096);
    std::vector<float> piece;
    while (true) {
        Uint32 got =
            SDL_DequeueAudio(r.device, pcm.data(), static_cast<Uint32>(pcm.size() * sizeof(std::int16_t)));
        size_t n = got / sizeof(std::int16_t);
        if (n == 0) return true;
        size_t i = 0;
        while (i < n) {
            if (r.position >= length) {
                if (!r.loop) return false;
                r.position = 0;
            }
            size_t take = std::min(n - i, length - r.position);
            piece.resize(take);
            for (size_t k = 0; k < take; ++k)
                piece[k] = static_cast<float>(pcm[i + k]) / 32768.0f;
            r.clip->SetData(piece, r.position);
            r.position += take;
            i += take;
        }
        if (!r.loop && r.position >= length) return false;
    }
}

bool isDummy() {
    return AudioSystem::DriverName() == "dummy";
}

} // namespace

std::vector<std::string> Microphone::devices() {
    std::vector<std::string> names;
    // The dummy driver offers a capture device that only ever hears silence: no microphone.
    if (!AudioSystem::EnsureStarted() || isDummy()) return names;
    int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

std::shared_ptr<AudioClip> Microphone::Start(const std::string& device, bool loop, int lengthSec,
                                             int frequency) {
    if (lengthSec <= 0 || lengthSec > MAX_LENGTH_SEC || frequency <= 0 || frequency > MAX_FREQUENCY) {
        Log::Error("[Microphone] Length or frequency out of range");
        return nullptr;
    }
    auto list = devices();
    if (list.empty() || (!device.empty() && std::find(list.begin(), list.end(), device) == list.end())) {
        Log::Error("[Microphone] No capture device '" + device + "'");
        return nullptr;
    }
    End(device);
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr; // queued: the main thread dequeues, the clip is never touched elsewhere
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts whatever the hardware gives to 16-bit mono at our rate.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &want, &have, 0);
    if (!id) {
        Log::Error("[Microphone] Cannot open capture device '" + device + "': " + SDL_GetError());
        return nullptr;
    }
    size_t frames = static_cast<size_t>(lengthSec) * static_cast<size_t>(frequency);
    Recording r;
    r.device = id;
    r.clip = AudioClip::Create("Microphone", std::vector<float>(frames, 0.0f), 1, frequency);
    r.loop = loop;
    recordings()[device] = r;
    SDL_PauseAudioDevice(id, 0);
    return r.clip;
}

int Microphone::GetPosition(const std::string& device) {
    auto it = recordings().find(device);
    return it == recordings().end() ? 0 : static_cast<int>(it->second.position);
}

void Microphone::End(const std::string& device) {
    auto it = recordings().find(device);
    if (it == recordings().end()) return;
    if (it->second.active) pump(it->second);
    close(it->second);
    recordings().erase(it);
}

bool Microphone::IsRecording(const std::string& device) {
    auto it = recordings().find(device);
    return it != recordings().end() && it->second.active;
}

void Microphone::PumpAll() {
    for (auto& [name, r] : recordings()) {
        if (!r.active || pump(r)) continue;
        // Full: stop capturing, but keep the position until End or the next Start, so the
        // caller can still see how much was recorded.
        close(r);
        r.active = false;
    }
}

namespace detail {
void CloseMicrophones() {
    for (auto& [name, r] : recordings())
        close(r);
    recordings().clear();
}
} // namespace detail

} // namespace engine
