#pragma once
// Loading a sound file from a "file://" URL into a clip, asynchronously: the result arrives in a
// later frame, never inside the call. Only MP3 is supported.
#include "engine/audio/AudioClip.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioLoader {
public:
    // clip is nullptr when the file cannot be read or decoded; the reason is logged as an error
    // and passed as `error`.
    using Done = std::function<void(std::shared_ptr<AudioClip> clip, const std::string& error)>;

    // `url` is "file://" followed by an absolute path, taken as written (no percent-decoding).
    // The file is read and decoded at the start of the next frame, on the main thread: speech
    // clips decode in a few milliseconds, and a stepped clock then sees the result at a known frame.
    static void LoadMp3Async(std::string url, Done done);

    // Loads still waiting for their frame (tests check that nothing was left behind).
    static int PendingCount();
};

} // namespace engine
