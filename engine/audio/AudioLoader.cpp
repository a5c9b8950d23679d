/*
 * Queues requests to load MP3 files and serves them in a frame step. LoadMp3Async only records the
 * URL and callback; runPending later takes the whole queue, reads and decodes each file, and hands
 * over the clip or the reason for failure. The queue has no lock, so requests must come from the
 * thread that runs the frame.
 */
#include "engine/audio/AudioLoader.h"

#include "engine/audio/internal/Mp3Decoder.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {
struct Pending {
    std::string url;
    AudioLoader::Done done;
};
std::vector<Pending>& pending() {
    static std::vector<Pending> p;
    return p;
}

constexpr std::string_view FILE_SCHEME = "file://";

bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal way out; only bad() marks a failed read. An empty
    // file passes and is left to the decoder.
    if (in.bad()) {
        error = "cannot read file";
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> load(const std::string& url, std::string& error) {
    if (url.compare(0, FILE_SCHEME.size(), FILE_SCHEME) != 0 || url.size() == FILE_SCHEME.size()) {
        error = "not a file:// URL";
        return nullptr;
    }
    std::string path = url.substr(FILE_SCHEME.size());
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, bytes, error)) return nullptr;
    DecodedAudio audio;
    if (!DecodeMp3(bytes, audio, error)) return nullptr;
    return AudioClip::Create(path, std::move(audio.samples), audio.channels, audio.frequency);
}

void runPending() {
    if (pending().empty()) return;
    // Taking the queue first lets a callback ask for another load: it joins the emptied queue for
    // a later run and cannot disturb this loop.
    auto batch = std::move(pending());
    pending().clear();
    for (auto& p : batch) {
        std::string error;
        auto clip = load(p.url, error);
        if (!clip) Log::Error("[AudioLoader] Cannot load " + p.url + ": " + error);
        if (p.done) p.done(clip, error);
    }
}
// Loads asked for in one frame run at the start of the next, so `done` never runs inside the
// caller's own call.
[[maybe_unused]] const bool STEP = Application::FillFrameStep(FrameStep::AudioLoads, &runPending);
// Waiting requests are dropped without their callbacks being called.
[[maybe_unused]] const bool RESET = TestReset::Register("audio.loads", [] { pending().clear(); });
} // namespace

void AudioLoader::LoadMp3Async(std::string url, Done done) {
    pending().push_back({std::move(url), std::move(done)});
}

int AudioLoader::PendingCount() {
    return static_cast<int>(pending().size());
}

} // namespace engine
