// Any text as a recognition result's JSON.
#include "Audio/VolcengineProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    auto transcript = VolcengineProtocol::ExtractTranscript(json);
    if (transcript.size() > size) __builtin_trap(); // unescaping only ever shortens
    return 0;
}
