#pragma once
// Microphone capture into a clip: mono, 32-bit float samples at the requested rate, filled each
// frame from SDL's capture queue. Device "" is the system's default capture device.
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Microphone {
public:
    // Capture devices by name; none when the machine has none (or audio runs on the dummy driver).
    static std::vector<std::string> devices();

    // Starts recording on `device` into a new clip of lengthSec seconds at `frequency` Hz. Without
    // `loop` the recording ends by itself when the clip is full; with it, writing wraps around.
    // nullptr (and an error log) when the device cannot be opened or the arguments are out of range.
    static std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSec,
                                            int frequency);

    // The sample frame the next captured sample goes to. A recording without loop that has
    // filled its clip reports the clip's length until End or the next Start; otherwise 0 when
    // not recording.
    static int GetPosition(const std::string& device);
    // Takes in what has already been captured, then stops and closes the device.
    static void End(const std::string& device);
    static bool IsRecording(const std::string& device);

    // The frame's "microphone" step: the capture queues moved into the clips.
    static void PumpAll();
};

} // namespace engine
