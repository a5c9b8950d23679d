#pragma once
// MP3 to interleaved float samples (libmpg123, kept inside the .cpp).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedAudio {
    std::vector<float> samples; // interleaved
    int channels = 0;
    int frequency = 0;
};

// Decodes a whole MP3 held in memory. False, with the decoder's reason in `error`, when the bytes
// hold no MPEG audio or the decoder fails before producing any.
bool DecodeMp3(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

} // namespace engine
