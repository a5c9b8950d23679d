// The recogniser's wire format: frames, server packets, transcripts, WAV walking and chunking.
#include "Audio/VolcengineProtocol.h"

#include "engine/util/Gzip.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes without a terminating zero. Sizes taken from the result therefore count UTF-8
// bytes, not characters.
Bytes Str(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
// Packet fields are big-endian, high byte first: 7 becomes 00 00 00 07.
void PutBE(Bytes& b, uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        b.push_back(static_cast<uint8_t>(v >> shift));
}
// WAV sizes are little-endian, low byte first: 16 becomes 10 00 00 00. Mixing up the two helpers
// would turn small sizes into huge ones.
void PutLE(Bytes& b, uint32_t v) {
    for (int shift : {0, 8, 16, 24})
        b.push_back(static_cast<uint8_t>(v >> shift));
}
// A server packet: header bytes 1 and 2, then sequence/code, size and payload as given.
Bytes Packet(uint8_t b1, uint8_t b2, uint32_t word1, uint32_t size, const Bytes& payload) {
    // The fixed part is 12 bytes: four of header, four of sequence or code, four of size. The size
    // is written as given and not taken from the payload, so cases can declare a false one.
    Bytes p{0x11, b1, b2, 0x00};
    PutBE(p, word1);
    PutBE(p, size);
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}
VolcengineServerPacket Parse(const Bytes& b) {
    return VolcengineProtocol::ParseServerPacket(b, 0, static_cast<int32_t>(b.size()));
}

TEST(VolcengineProtocolFramesTest, HeadersSizesAndGzipPayloads) {
    struct Case {
        Bytes frame;
        Bytes header;
        Bytes payload;
    };
    Bytes pcm(6400, 0x7F);
    // The second header byte changes from 0x20 to 0x22 on the last audio frame. An empty last
    // frame is valid and still carries a gzip payload, one that inflates to nothing.
    const Case cases[] = {
        {VolcengineProtocol::BuildFullClientRequestFrame(R"({"user":"林"})"),
         {0x11, 0x10, 0x11, 0x00},
         Str(R"({"user":"林"})")},
        {VolcengineProtocol::BuildAudioRequestFrame(pcm, false), {0x11, 0x20, 0x01, 0x00}, pcm},
        {VolcengineProtocol::BuildAudioRequestFrame(pcm, true), {0x11, 0x22, 0x01, 0x00}, pcm},
        {VolcengineProtocol::BuildAudioRequestFrame({}, true), {0x11, 0x22, 0x01, 0x00}, {}},
    };
    for (auto& c : cases) {
        // Must be an ASSERT, because the lines below read bytes 0 to 7 without further checks.
        ASSERT_GE(c.frame.size(), 8u);
        EXPECT_EQ(Bytes(c.frame.begin(), c.frame.begin() + 4), c.header);
        // Each byte is widened to uint32_t before the larger shifts; a plain uint8_t would be
        // promoted to int, where a high byte of 0x80 or more does not fit after shifting by 24.
        uint32_t size = (uint32_t{c.frame[4]} << 24) | (uint32_t{c.frame[5]} << 16) |
                        (uint32_t{c.frame[6]} << 8) | c.frame[7];
        EXPECT_EQ(size, c.frame.size() - 8);
        auto inflated = engine::Gzip::Decompress(std::span(c.frame).subspan(8));
        ASSERT_TRUE(inflated);
        EXPECT_EQ(*inflated, c.payload);
    }
}

TEST(VolcengineProtocolParseTest, ResponseFlagsSequenceAndPayloads) {
    struct Case {
        const char* name;
        Bytes packet;
        VolcenginePacketType type;
        bool isFinal;
        int32_t sequence;
        Bytes rawData;
        std::optional<std::string> rawJson;
    };
    Bytes json = Str(R"({"result":{"text":"你好"}})");
    Bytes gz = engine::Gzip::Compress(json);
    // In byte 1, bit 0x02 marks the final packet: 0x92 and 0x93 are final, 0x90, 0x91 and 0x94 are
    // not. In byte 2, the high digit 1 fills rawJson and the low digit 1 means gzip, so rawData
    // holds the inflated bytes. A size past the end is cut to the bytes present, a negative one
    // gives no payload, and a packet too short to read is Unknown rather than an exception.
    const Case cases[] = {
        {"12 bytes, size 0, 0x93",
         Packet(0x93, 0x11, 7, 0, {}),
         VolcenginePacketType::Response,
         true,
         7,
         {},
         std::nullopt},
        {"flags 0001",
         Packet(0x91, 0x00, 1, 0, {}),
         VolcenginePacketType::Response,
         false,
         1,
         {},
         std::nullopt},
        {"flags 0010",
         Packet(0x92, 0x00, 1, 0, {}),
         VolcenginePacketType::Response,
         true,
         1,
         {},
         std::nullopt},
        {"flags 0100",
         Packet(0x94, 0x00, 1, 0, {}),
         VolcenginePacketType::Response,
         false,
         1,
         {},
         std::nullopt},
        {"negative sequence",
         Packet(0x90, 0x00, 0xFFFFFFFE, 0, {}),
         VolcenginePacketType::Response,
         false,
         -2,
         {},
         std::nullopt},
        {"json uncompressed", Packet(0x90, 0x10, 2, static_cast<uint32_t>(json.size()), json),
         VolcenginePacketType::Response, false, 2, json, std::string(json.begin(), json.end())},
        {"raw gzip", Packet(0x90, 0x01, 3, static_cast<uint32_t>(gz.size()), gz),
         VolcenginePacketType::Response, false, 3, json, std::nullopt},
        {"json gzip", Packet(0x92, 0x11, 4, static_cast<uint32_t>(gz.size()), gz),
         VolcenginePacketType::Response, true, 4, json, std::string(json.begin(), json.end())},
        {"size beyond the bytes present", Packet(0x90, 0x00, 5, 100, Str("abc")),
         VolcenginePacketType::Response, false, 5, Str("abc"), std::nullopt},
        {"size 0x7FFFFFFF", Packet(0x90, 0x00, 5, 0x7FFFFFFF, Str("ab")), VolcenginePacketType::Response,
         false, 5, Str("ab"), std::nullopt},
        {"size 0xFFFFFFFF (negative)",
         Packet(0x90, 0x10, 5, 0xFFFFFFFF, Str("ab")),
         VolcenginePacketType::Response,
         false,
         5,
         {},
         std::nullopt},
        {"4-byte response",
         Bytes{0x11, 0x90, 0x00, 0x00},
         VolcenginePacketType::Unknown,
         false,
         0,
         {},
         std::nullopt},
        {"empty", Bytes{}, VolcenginePacketType::Unknown, false, 0, {}, std::nullopt},
        {"other type",
         Packet(0xB0, 0x00, 1, 0, {}),
         VolcenginePacketType::Unknown,
         false,
         0,
         {},
         std::nullopt},
    };
    for (auto& c : cases) {
        auto p = Parse(c.packet);
        EXPECT_EQ(p.type, c.type) << c.name;
        EXPECT_EQ(p.isFinal, c.isFinal) << c.name;
        EXPECT_EQ(p.sequence, c.sequence) << c.name;
        EXPECT_EQ(p.rawData, c.rawData) << c.name;
        EXPECT_EQ(p.rawJson, c.rawJson) << c.name;
    }
}

TEST(VolcengineProtocolParseTest, ErrorPackets) {
    struct Case {
        const char* name;
        Bytes packet;
        int32_t code;
        std::string message;
    };
    Bytes msg = Str("quota exceeded 配额");
    Bytes elevenBytes = Packet(0xF0, 0x00, 45000001, 0, {});
    // One byte short of the 12-byte fixed part. The code bytes are all there, yet the parser
    // reports code 0 and the fallback message.
    elevenBytes.pop_back();
    // Unlike a response, an error packet whose size runs past the end gets an empty message, not a
    // shortened one, and the code is kept. The "message" case has 0x11 in byte 2 but plain text as
    // payload, so error text is taken as it stands and not inflated.
    const Case cases[] = {
        {"11 bytes", elevenBytes, 0, "Unknown server error"},
        {"12 bytes, size 0", Packet(0xF0, 0x00, 45000001, 0, {}), 45000001, ""},
        {"message", Packet(0xF0, 0x11, 45000002, static_cast<uint32_t>(msg.size()), msg), 45000002,
         "quota exceeded 配额"},
        {"size past the end", Packet(0xF0, 0x00, 3, 50, msg), 3, ""},
        {"size 0xFFFFFFFF", Packet(0xF0, 0x00, 3, 0xFFFFFFFF, msg), 3, ""},
        {"size 0x7FFFFFFF", Packet(0xF0, 0x00, 3, 0x7FFFFFFF, msg), 3, ""},
    };
    for (auto& c : cases) {
        auto p = Parse(c.packet);
        EXPECT_EQ(p.type, VolcenginePacketType::Error) << c.name;
        EXPECT_EQ(p.errorCode, c.code) << c.name;
        EXPECT_EQ(p.errorMessage, c.message) << c.name;
    }
}

TEST(VolcengineProtocolParseTest, WindowsAndBadPayloads) {
    Bytes inner = Packet(0x93, 0x00, 9, 0, {});
    Bytes buffer = Str("xx");
    buffer.insert(buffer.end(), inner.begin(), inner.end());
    // The packet starts after two stray bytes, so header and field positions must be counted from
    // the offset, not from the start of the buffer.
    auto p = VolcengineProtocol::ParseServerPacket(buffer, 2, static_cast<int32_t>(inner.size()));
    EXPECT_EQ(p.type, VolcenginePacketType::Response);
    EXPECT_EQ(p.sequence, 9);

    // The buffer has 14 bytes. A window of 15 is one too long, and a start at 15 is refused even
    // with length 0. In the last pair offset plus length overflows 32 bits and could wrap to -2,
    // so a bounds check on a wrapped sum would let it through.
    for (auto [offset, length] : {std::pair{0, 15}, {15, 0}, {-1, 2}, {2, -1}, {0x7FFFFFFF, 0x7FFFFFFF}})
        EXPECT_THROW(VolcengineProtocol::ParseServerPacket(buffer, offset, length), std::out_of_range)
            << offset;
    EXPECT_EQ(VolcengineProtocol::ParseServerPacket({}, 0, 0).type, VolcenginePacketType::Unknown);

    // A payload marked as gzip that does not inflate throws, whereas a wrong size field is
    // tolerated.
    EXPECT_THROW(Parse(Packet(0x90, 0x01, 1, 3, Str("bad"))), VolcengineProtocolError);
    // A small gzip stream that inflates past the cap is refused, not allocated.
    Bytes bomb = engine::Gzip::Compress(Bytes(engine::Gzip::MAX_DECOMPRESSED_BYTES + 1, 0));
    EXPECT_THROW(Parse(Packet(0x90, 0x01, 1, static_cast<uint32_t>(bomb.size()), bomb)),
                 VolcengineProtocolError);
}

TEST(VolcengineProtocolTranscriptTest, FindsTheFirstTextAfterResult) {
    struct Case {
        const char* json;
        const char* transcript;
    };
    const Case cases[] = {
        {R"({"result":{"text":"你好。"}})", "你好。"},
        {R"({"audio_info":{},"result":{"utterances":[{"text":"x"}],"text":"y"}})", "x"},
        {R"({"result":{"text":"say \"hi\" now"}})", "say \"hi\" now"},
        {R"({"result":{"text":"a\nb\\c\td"}})", "a\nb\\c\td"},
        {R"({"result":{"text":"\u4f60\/"}})", "\\u4f60\\/"},
        {R"({"text":"before","result":{}})", ""},
        {R"({"text":"only"})", ""},
        {R"({"result":{"text":"unterminated)", ""},
        {R"({"result":{"text":"ends in escape\"})", ""},
        {"", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(VolcengineProtocol::ExtractTranscript(c.json), c.transcript) << c.json;
}

Bytes Wav(const std::vector<std::pair<std::string, Bytes>>& chunks,
          std::optional<uint32_t> dataSizeOverride = {}) {
    Bytes w = Str("RIFF");
    // The RIFF size is left at 0 in every test file, so the walk must find its chunks without
    // relying on it.
    PutLE(w, 0);
    auto wave = Str("WAVE");
    w.insert(w.end(), wave.begin(), wave.end());
    for (auto& [id, body] : chunks) {
        auto idBytes = Str(id);
        w.insert(w.end(), idBytes.begin(), idBytes.end());
        // The override changes only the size written for "data"; the body keeps its real length,
        // which is how the overrun cases are made.
        PutLE(w, id == "data" && dataSizeOverride ? *dataSizeOverride : static_cast<uint32_t>(body.size()));
        w.insert(w.end(), body.begin(), body.end());
        // RIFF pads odd chunks to an even length without counting the pad byte in the size. A
        // 3-byte LIST body thus takes 4 bytes, and a walk that skipped only 3 would miss every
        // chunk after it.
        if (body.size() % 2 && id != "data") w.push_back(0);
    }
    return w;
}

TEST(VolcengineProtocolWavTest, WalksChunksToTheData) {
    Bytes pcm{1, 2, 3, 4, 5, 6};
    Bytes canonical = Wav({{"fmt ", Bytes(16, 9)}, {"data", pcm}});
    // 12 bytes of RIFF header, 8 + 16 for "fmt " and 8 for the "data" header make 44.
    ASSERT_EQ(canonical.size(), 44u + pcm.size());
    struct Case {
        const char* name;
        Bytes input;
        Bytes expected;
    };
    Bytes notRiff = Str("RIFX....WAVEdata");
    Bytes overrun = Wav({{"fmt ", Bytes(16, 9)}, {"data", pcm}}, 100);
    Bytes noData = Wav({{"fmt ", Bytes(16, 9)}});
    Bytes huge = Wav({{"fmt ", Bytes(16, 9)}, {"data", pcm}}, 0xFFFFFFFF);
    // When no usable data chunk is found, the whole input comes back unchanged. That includes a
    // data size larger than the bytes present: 100 declared against 6 real ones is not cut down to
    // 6.
    const Case cases[] = {
        {"canonical 44-byte header", canonical, pcm},
        {"odd chunk before data", Wav({{"LIST", Bytes(3, 7)}, {"fmt ", Bytes(16, 9)}, {"data", pcm}}), pcm},
        {"data overruns", overrun, overrun},
        {"data size 0xFFFFFFFF", huge, huge},
        {"not RIFF", notRiff, notRiff},
        {"no data chunk", noData, noData},
        {"short", Bytes{'R', 'I', 'F', 'F'}, Bytes{'R', 'I', 'F', 'F'}},
        {"case-sensitive id", Wav({{"DATA", pcm}}), Wav({{"DATA", pcm}})},
    };
    for (auto& c : cases)
        EXPECT_EQ(VolcengineProtocol::ExtractPcmFromWav(c.input), c.expected) << c.name;
}

TEST(VolcengineProtocolChunksTest, CutsPcmIntoDurations) {
    struct Case {
        size_t bytes;
        int32_t ms;
        std::vector<size_t> sizes;
    };
    // 200 ms are 6400 bytes, or 32 per millisecond, so 6401 bytes leave a last chunk of 1. Empty
    // input gives one empty chunk, not an empty list. Zero or negative durations fall back to one
    // byte per chunk, so the cutting still ends. The largest duration times 32 does not fit 32
    // bits and must still give one chunk of 10.
    const Case cases[] = {
        {6401, 200, {6400, 1}}, {12800, 200, {6400, 6400}}, {0, 200, {0}}, {3, 0, {1, 1, 1}},
        {2, -5, {1, 1}},        {10, 0x7FFFFFFF, {10}},
    };
    for (auto& c : cases) {
        Bytes pcm(c.bytes);
        // Counting values make lost, repeated or swapped pieces visible when the chunks are joined
        // again; equal bytes would hide a swap.
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<uint8_t>(i);
        auto chunks = VolcengineProtocol::ChunkPcmAudio(pcm, c.ms);
        std::vector<size_t> sizes;
        Bytes joined;
        for (auto& ch : chunks) {
            sizes.push_back(ch.size());
            joined.insert(joined.end(), ch.begin(), ch.end());
        }
        EXPECT_EQ(sizes, c.sizes) << c.bytes << " bytes at " << c.ms << " ms";
        EXPECT_EQ(joined, pcm);
    }
}

} // namespace
