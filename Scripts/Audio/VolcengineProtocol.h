#pragma once
// The binary framing of the cloud streaming speech recogniser: client frames (one JSON request,
// then gzip'd PCM chunks, the last one flagged final), server packets (responses and errors),
// transcript extraction by plain text search, and WAV/PCM preparation.
//
// Wire integers are big-endian; WAV fields little-endian. Every size read from the network is
// checked in 64-bit arithmetic, and payloads inflate to at most engine::Gzip's cap.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class VolcenginePacketType { Unknown = 0, Response = 1, Error = 2 };

struct VolcengineServerPacket {
    VolcenginePacketType type = VolcenginePacketType::Unknown;
    int32_t sequence = 0;
    bool isFinal = false;
    std::optional<std::string> rawJson;
    std::vector<uint8_t> rawData;
    int32_t errorCode = 0;
    std::string errorMessage;
};

// A gzip payload that does not inflate (damaged, or larger than the cap).
class VolcengineProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VolcengineProtocol {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr int PROTOCOL_VERSION = 1;
    static constexpr int HEADER_SIZE_UNITS = 1;
    static constexpr int MESSAGE_TYPE_FULL_CLIENT_REQUEST = 1;
    static constexpr int MESSAGE_TYPE_AUDIO_ONLY_REQUEST = 2;
    static constexpr int MESSAGE_TYPE_FULL_SERVER_RESPONSE = 9;
    static constexpr int MESSAGE_TYPE_ERROR = 15;
    static constexpr int SERIALIZATION_NONE = 0;
    static constexpr int SERIALIZATION_JSON = 1;
    static constexpr int COMPRESSION_NONE = 0;
    static constexpr int COMPRESSION_GZIP = 1;

    static Bytes BuildFullClientRequestFrame(std::string_view jsonPayload);
    static Bytes BuildAudioRequestFrame(std::span<const uint8_t> pcmAudio, bool isFinal);

    // Parses the `length` bytes of data from `offset` as one server packet. Throws
    // std::out_of_range when the window leaves the buffer, VolcengineProtocolError when a gzip
    // payload does not inflate.
    static VolcengineServerPacket ParseServerPacket(std::span<const uint8_t> data, int32_t offset,
                                                    int32_t length);

    // The first text value after the first "result" member, unescaped; empty when there is none.
    static std::string ExtractTranscript(std::string_view json);
    // The bytes of the WAV's "data" chunk, or the input itself when it is not a readable RIFF file.
    static Bytes ExtractPcmFromWav(std::span<const uint8_t> wavData);
    // Chunks of durationMs of 16 kHz 16-bit mono PCM (at least one byte each); never no chunk.
    static std::vector<Bytes> ChunkPcmAudio(std::span<const uint8_t> pcm, int32_t durationMs);

private:
    static Bytes BuildHeader(int messageType, int messageTypeFlags, int serialization, int compression);
    static Bytes BuildFrame(const Bytes& header, std::span<const uint8_t> payload);
    static std::string UnescapeJson(std::string_view s);
};
