// Any bytes as a WAV buffer, then chunked as the recogniser streams it.
#include "Audio/VolcengineProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto pcm = VolcengineProtocol::ExtractPcmFromWav(std::span<const uint8_t>(data, size));
    if (pcm.size() > size) __builtin_trap(); // the data chunk is a part of the input
    auto chunks = VolcengineProtocol::ChunkPcmAudio(pcm, 200);
    size_t total = 0;
    for (auto& c : chunks)
        total += c.size();
    if (total != pcm.size()) __builtin_trap();
    return 0;
}
