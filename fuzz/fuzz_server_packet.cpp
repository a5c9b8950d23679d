// Any bytes as one recogniser server packet: no crash, no read outside the buffer.
#include "Audio/VolcengineProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    try {
        auto packet = VolcengineProtocol::ParseServerPacket(bytes, 0, static_cast<int32_t>(size));
        if (packet.rawJson) (void)VolcengineProtocol::ExtractTranscript(*packet.rawJson);
    } catch (const VolcengineProtocolError&) {
    }
    return 0;
}
