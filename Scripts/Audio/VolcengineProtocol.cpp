/*
 * Turns requests and audio into binary frames for the speech recogniser and turns its replies back
 * into fields, with helpers on both sides of that exchange. On the way out, a WAV is reduced to
 * its PCM, the PCM is cut into chunks, and each chunk is gzipped behind a four-byte header and a
 * size. On the way back, a packet window is checked, classified by its header and inflated if
 * needed, and the transcript is then searched for in its JSON text. No state is kept between
 * calls, so the order of frames is up to the caller.
 */
#include "Audio/VolcengineProtocol.h"

#include "engine/core/Text.h"
#include "engine/util/Gzip.h"

#include <algorithm>

namespace {

// The caller must have sized the buffer to hold four bytes from offset; nothing is checked here.
void WriteUInt32BE(VolcengineProtocol::Bytes& buffer, size_t offset, uint32_t value) {
    buffer[offset] = static_cast<uint8_t>(value >> 24);
    buffer[offset + 1] = static_cast<uint8_t>(value >> 16);
    buffer[offset + 2] = static_cast<uint8_t>(value >> 8);
    buffer[offset + 3] = static_cast<uint8_t>(value);
}
uint32_t ReadUInt32BE(std::span<const uint8_t> b, size_t offset) {
    // Each byte is widened to unsigned before its shift, because a plain byte promotes to int and
    // 0x80 or more shifted by 24 would reach the sign bit.
    return (uint32_t{b[offset]} << 24) | (uint32_t{b[offset + 1]} << 16) | (uint32_t{b[offset + 2]} << 8) |
           uint32_t{b[offset + 3]};
}
int32_t ReadInt32BE(std::span<const uint8_t> b, size_t offset) {
    return static_cast<int32_t>(ReadUInt32BE(b, offset));
}
uint32_t ReadUInt32LE(std::span<const uint8_t> b, size_t offset) {
    return uint32_t{b[offset]} | (uint32_t{b[offset + 1]} << 8) | (uint32_t{b[offset + 2]} << 16) |
           (uint32_t{b[offset + 3]} << 24);
}
// The array type admits only four-letter literals: four characters plus the terminator, which is
// left out of the comparison.
bool FourCCIs(std::span<const uint8_t> b, size_t offset, const char (&id)[5]) {
    return std::equal(id, id + 4, b.begin() + static_cast<std::ptrdiff_t>(offset));
}
// Invalid UTF-8 becomes U+FFFD, as a lenient decoder does.
std::string DecodeUtf8(std::span<const uint8_t> bytes) {
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return engine::Text::FromUtf32(engine::Text::ToUtf32(raw));
}

} // namespace

VolcengineProtocol::Bytes VolcengineProtocol::BuildHeader(int messageType, int messageTypeFlags,
                                                          int serialization, int compression) {
    // Two four-bit values share each of the first three bytes, so every argument must stay within
    // 0 to 15. A final audio frame gets 0x11, 0x22, 0x01, 0x00.
    return {static_cast<uint8_t>((PROTOCOL_VERSION << 4) | HEADER_SIZE_UNITS),
            static_cast<uint8_t>((messageType << 4) | messageTypeFlags),
            static_cast<uint8_t>((serialization << 4) | compression), 0x00};
}

VolcengineProtocol::Bytes VolcengineProtocol::BuildFrame(const Bytes& header,
                                                         std::span<const uint8_t> payload) {
    Bytes compressed = engine::Gzip::Compress(payload);
    Bytes frame(header.size() + 4 + compressed.size());
    std::copy(header.begin(), header.end(), frame.begin());
    // The size field counts the compressed bytes, not the original payload, so it can only be
    // written after compression.
    WriteUInt32BE(frame, header.size(), static_cast<uint32_t>(compressed.size()));
    std::copy(compressed.begin(), compressed.end(),
              frame.begin() + static_cast<std::ptrdiff_t>(header.size() + 4));
    return frame;
}

VolcengineProtocol::Bytes VolcengineProtocol::BuildFullClientRequestFrame(std::string_view jsonPayload) {
    auto header = BuildHeader(MESSAGE_TYPE_FULL_CLIENT_REQUEST, 0, SERIALIZATION_JSON, COMPRESSION_GZIP);
    return BuildFrame(header, {reinterpret_cast<const uint8_t*>(jsonPayload.data()), jsonPayload.size()});
}

VolcengineProtocol::Bytes VolcengineProtocol::BuildAudioRequestFrame(std::span<const uint8_t> pcmAudio,
                                                                     bool isFinal) {
    auto header = BuildHeader(MESSAGE_TYPE_AUDIO_ONLY_REQUEST, isFinal ? 0b0010 : 0, SERIALIZATION_NONE,
                              COMPRESSION_GZIP);
    return BuildFrame(header, pcmAudio);
}

VolcengineServerPacket VolcengineProtocol::ParseServerPacket(std::span<const uint8_t> data, int32_t offset,
                                                             int32_t length) {
    // Window checks in unsigned 64-bit, so no sign or wrap can slip a window past the end.
    uint64_t off = static_cast<uint32_t>(offset), len = static_cast<uint32_t>(length), size = data.size();
    if (off > size || len > size - off) throw std::out_of_range("packet window lies outside the buffer");
    VolcengineServerPacket packet;
    // Too short for the four header bytes read below, so the packet stays Unknown instead of
    // throwing.
    if (len <= 3) return packet;
    auto p = data.subspan(static_cast<size_t>(off), static_cast<size_t>(len));

    int type = p[1] >> 4;
    if (type == MESSAGE_TYPE_ERROR) {
        packet.type = VolcenginePacketType::Error;
        if (len < 12) {
            packet.errorMessage = "Unknown server error";
            return packet;
        }
        packet.errorCode = ReadInt32BE(p, 4);
        int64_t messageSize = ReadInt32BE(p, 8);
        // The sum is 64-bit, so a claimed size near the int32 maximum cannot wrap and pass. A size
        // that does not fit leaves the message empty but keeps the error code.
        if (messageSize >= 1 && 12 + messageSize <= static_cast<int64_t>(len))
            packet.errorMessage = DecodeUtf8(p.subspan(12, static_cast<size_t>(messageSize)));
        return packet;
    }
    if (type != MESSAGE_TYPE_FULL_SERVER_RESPONSE || len < 12) return packet;

    packet.type = VolcenginePacketType::Response;
    packet.sequence = ReadInt32BE(p, 4);
    int64_t payloadSize = ReadInt32BE(p, 8);
    // A payload cut short is taken as far as it goes: with len 20 and a claimed size of 100, end
    // is 20 and 8 bytes are kept. A negative size puts end below 12 and leaves the payload empty.
    int64_t end = std::min<int64_t>(12 + payloadSize, static_cast<int64_t>(len));
    Bytes payload;
    if (end > 12) payload.assign(p.begin() + 12, p.begin() + end);

    int serialization = p[2] >> 4, compression = p[2] & 0x0F;
    if (compression == COMPRESSION_GZIP && !payload.empty()) {
        std::string error;
        auto inflated = engine::Gzip::Decompress(payload, engine::Gzip::MAX_DECOMPRESSED_BYTES, &error);
        if (!inflated) throw VolcengineProtocolError("response payload does not inflate: " + error);
        payload = std::move(*inflated);
    }
    if (serialization == SERIALIZATION_JSON && !payload.empty()) packet.rawJson = DecodeUtf8(payload);
    // The lowest flag bit is ignored, so both 0b0010 and 0b0011 count as final.
    packet.isFinal = (p[1] & 0x0E) == 0x02;
    packet.rawData = std::move(payload);
    return packet;
}

std::string VolcengineProtocol::UnescapeJson(std::string_view s) {
    if (s.find('\\') == std::string_view::npos) return std::string(s);
    std::string out = engine::Text::Replace(s, "\\\"", "\"");
    out = engine::Text::Replace(out, "\\\\", "\\");
    out = engine::Text::Replace(out, "\\n", "\n");
    out = engine::Text::Replace(out, "\\r", "\r");
    return engine::Text::Replace(out, "\\t", "\t");
}

std::string VolcengineProtocol::ExtractTranscript(std::string_view json) {
    if (json.empty()) return {};
    size_t result = json.find("\"result\":");
    if (result == std::string_view::npos) return {};
    // The 9 is the length of the matched "result": key, so only a text member after it can be
    // found.
    size_t text = json.find("\"text\":\"", result + 9);
    if (text == std::string_view::npos) return {};
    size_t start = text + 8;
    for (size_t i = start; i < json.size(); ++i) {
        // Stepping over the escaped character keeps an escaped quote from ending the value early.
        // A value with no closing quote yields an empty string.
        if (json[i] == '\\') {
            ++i; // the escaped character, whatever it is
            continue;
        }
        if (json[i] == '"') return UnescapeJson(json.substr(start, i - start));
    }
    return {};
}

VolcengineProtocol::Bytes VolcengineProtocol::ExtractPcmFromWav(std::span<const uint8_t> wav) {
    Bytes input(wav.begin(), wav.end());
    if (wav.size() < 12 || !FourCCIs(wav, 0, "RIFF")) return input;
    uint64_t pos = 12, size = wav.size();
    while (pos + 8 <= size) {
        uint64_t chunkSize = ReadUInt32LE(wav, static_cast<size_t>(pos + 4));
        // A chunk claiming more bytes than remain ends the walk, and the whole input is returned.
        if (pos + 8 + chunkSize > size) break;
        if (FourCCIs(wav, static_cast<size_t>(pos), "data"))
            return Bytes(wav.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                         wav.begin() + static_cast<std::ptrdiff_t>(pos + 8 + chunkSize));
        // Chunks are padded to an even length, so one of 5 bytes advances by 8 + 5 + 1 = 14.
        pos += 8 + chunkSize + (chunkSize & 1);
    }
    return input;
}

std::vector<VolcengineProtocol::Bytes> VolcengineProtocol::ChunkPcmAudio(std::span<const uint8_t> pcm,
                                                                         int32_t durationMs) {
    // 16,000 samples a second at 2 bytes each make 32 bytes per millisecond, so 200 ms gives
    // 6,400. Zero or negative durations fall back to 1, which keeps the loop below advancing.
    int64_t chunkSize = std::max<int64_t>(1, int64_t{durationMs} * 32);
    std::vector<Bytes> chunks;
    if (pcm.empty()) {
        // Empty audio still gives one empty chunk, so a caller sending chunk by chunk has one to
        // flag as final.
        chunks.emplace_back();
        return chunks;
    }
    const size_t step = static_cast<size_t>(chunkSize);
    for (size_t at = 0; at < pcm.size();) {
        // The last chunk takes what is left: 10,000 bytes in steps of 6,400 give 6,400 and 3,600.
        size_t n = std::min(step, pcm.size() - at);
        auto first = pcm.begin() + static_cast<std::ptrdiff_t>(at);
        chunks.emplace_back(first, first + static_cast<std::ptrdiff_t>(n));
        at += n;
    }
    return chunks;
}
