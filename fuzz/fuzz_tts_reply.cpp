// Any text as the cloud speech service's server-sent-event reply.
#include "Audio/VolcengineTtsManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view reply(reinterpret_cast<const char*>(data), size);
    auto result = VolcengineTtsManager::ParseSseResponse(reply);
    // Base64 never decodes to more bytes than it had characters.
    if (result.ok && result.audio.size() > size) __builtin_trap();
    return 0;
}
