/*
 * Makes audio clips from samples in memory or from WAV files, and copies ranges of samples in and
 * out of them. A content load looks in a process-wide map by path, then resolves and decodes the
 * file to floats, wraps it through Create and stores it. Holders of the same path share one clip,
 * so samples written through one are seen by the others. The map has no lock, so loads and clears
 * must not overlap across threads.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Content.h"
#include "engine/core/ReadContext.h"
#include "engine/core/TestReset.h"

#include <SDL.h>
#include <unordered_map>

namespace engine {
namespace {
// A function-local static is built on first use, so it is ready even if called while other files'
// statics are still being set up.
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> c;
    return c;
}

// Decodes a WAV file of any SDL-supported layout to interleaved floats.
bool decodeWav(const std::string& file, std::vector<float>& out, int& channels, int& frequency,
               std::string& error) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &format, &buffer, &length)) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    // Source and target share channel count and rate, so only the sample format changes and the
    // frame count stays the same.
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, format.channels,
                          format.freq) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return false;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
    // bytes of 16-bit samples grow to 2000 bytes of floats.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return false;
    }
    // len_cvt is filled in by the conversion. When none was needed the data is already float and
    // its own length counts.
    size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    out.assign(reinterpret_cast<float*>(work.data()),
               reinterpret_cast<float*>(work.data()) + bytes / sizeof(float));
    channels = format.channels;
    frequency = format.freq;
    return true;
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->data_ = std::move(samples);
    // At least one channel, because the frame offsets below are multiplied by this count.
    clip->channels_ = channels < 1 ? 1 : channels;
    clip->frequency_ = frequency;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadContent(const std::string& path, ReadContext& cx) {
    // Only successes are stored, so a missing or unreadable file is tried and reported again on
    // every call.
    if (auto it = cache().find(path); it != cache().end()) return it->second;
    auto file = Content::Resolve(path);
    if (!file || !Content::Exists(path)) {
        cx.Problem("missing sound file '" + path + "'");
        return nullptr;
    }
    std::vector<float> data;
    int channels = 1, frequency = 0;
    std::string error;
    if (!decodeWav(file->string(), data, channels, frequency, error)) {
        cx.Problem("cannot read sound '" + path + "': " + error);
        return nullptr;
    }
    auto clip = Create(path, std::move(data), channels, frequency);
    clip->path_ = path;
    cache()[path] = clip;
    return clip;
}

// Drops the map's references only; a clip someone still holds lives on, and the next load of its
// path makes a second one.
void AudioClip::ClearCache() {
    cache().clear();
}

// Offsets count frames: 100 in a stereo clip starts at sample 200. out keeps its size, and
// anything past the copied part is left untouched. An offset exactly at the end copies nothing and
// still returns true.
bool AudioClip::GetData(std::vector<float>& out, size_t offsetFrames) const {
    size_t start = offsetFrames * static_cast<size_t>(channels_);
    if (start > data_.size()) return false;
    size_t n = std::min(out.size(), data_.size() - start);
    std::copy(data_.begin() + static_cast<std::ptrdiff_t>(start),
              data_.begin() + static_cast<std::ptrdiff_t>(start + n), out.begin());
    return true;
}

// Never lengthens the clip: input that runs past the end is dropped and the call still returns
// true.
bool AudioClip::SetData(const std::vector<float>& in, size_t offsetFrames) {
    size_t start = offsetFrames * static_cast<size_t>(channels_);
    if (start > data_.size()) return false;
    size_t n = std::min(in.size(), data_.size() - start);
    std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n),
              data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("audio.clips", &AudioClip::ClearCache);
}

} // namespace engine
