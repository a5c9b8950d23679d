/*
 * Tests the gzip, Base64 and GUID helpers on valid input, on damaged input and at their limits.
 * Compressed data is made by Gzip::Compress itself and then altered byte by byte or cut short, so
 * each rejected stream differs from a good one in a known way. Base64 is held to fixed text pairs
 * as well as round trips, because a round trip alone would miss an error shared by both
 * directions.
 */
#include "engine/util/Base64.h"
#include "engine/util/Guid.h"
#include "engine/util/Gzip.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

using namespace engine;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Fills n bytes with 16-bit samples, low byte first: a sine wave plus noise from -100 to 99. The
// sum stays within about 3100 either way, so it fits the sample type. The same seed gives the same
// bytes.
std::vector<std::uint8_t> PcmLike(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; i += 2) {
        const auto sample =
            static_cast<std::int16_t>(3000 * std::sin(i * 0.01) + static_cast<int>(rng() % 200) - 100);
        v[i] = static_cast<std::uint8_t>(sample & 0xFF);
        // An odd n leaves room for only the low byte of the last sample; with n = 1 just v[0] is
        // written.
        if (i + 1 < n) v[i + 1] = static_cast<std::uint8_t>((sample >> 8) & 0xFF);
    }
    return v;
}

TEST(GzipBase64Test, GzipRoundTripsAndWritesARealGzipHeader) {
    // The sizes run from empty input to the cap itself, which must still be accepted.
    for (std::size_t n : {0u, 1u, 6400u, 100000u, static_cast<unsigned>(Gzip::MAX_DECOMPRESSED_BYTES)}) {
        SCOPED_TRACE(n);
        const auto data = PcmLike(n, static_cast<unsigned>(n));
        const auto packed = Gzip::Compress(data);
        // A gzip stream needs at least a 10-byte header and an 8-byte trailer, 18 in all. Stopping
        // here also keeps the indexing below in range.
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(packed[0], 0x1f); // gzip magic, deflate method
        EXPECT_EQ(packed[1], 0x8b);
        EXPECT_EQ(packed[2], 8);
        auto back = Gzip::Decompress(packed);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, data);
    }
}

TEST(GzipBase64Test, GzipRejectsDamagedTruncatedForeignAndOversizedStreams) {
    const auto good = Gzip::Compress(PcmLike(6400, 7));
    auto flipped = good;
    // The trailer is four CRC bytes followed by four length bytes, so the sixth byte from the end
    // is the third CRC byte and the length stays correct.
    flipped[flipped.size() - 6] ^= 0x55; // inside the CRC-32 trailer
    auto bodyFlipped = good;
    bodyFlipped[good.size() / 2] ^= 0xFF;
    auto trailing = good;
    trailing.push_back(0);
    const std::vector<std::uint8_t> zeros(2 * Gzip::MAX_DECOMPRESSED_BYTES, 0);
    const auto bomb = Gzip::Compress(zeros); // a few KiB that inflate to 2 MiB

    struct Case {
        const char* name;
        std::vector<std::uint8_t> input;
    } cases[] = {
        {"empty", {}},
        {"not gzip", Bytes("{\"plain\":\"json\"}")},
        {"truncated header", {good.begin(), good.begin() + 5}},
        {"truncated body", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"no trailer", {good.begin(), good.end() - 8}},
        {"bad checksum", flipped},
        {"damaged body", bodyFlipped},
        {"trailing bytes", trailing},
        {"over the cap", bomb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a message from one case cannot satisfy the check in the
        // next.
        std::string error;
        EXPECT_FALSE(Gzip::Decompress(c.input, Gzip::MAX_DECOMPRESSED_BYTES, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    // The cap is inclusive: exactly the limit inflates.
    EXPECT_TRUE(Gzip::Decompress(Gzip::Compress(std::vector<std::uint8_t>(1000, 1)), 1000).has_value());
    EXPECT_FALSE(Gzip::Decompress(Gzip::Compress(std::vector<std::uint8_t>(1001, 1)), 1000).has_value());
}

TEST(GzipBase64Test, Base64MatchesTheStandardVectorsAndRoundTrips) {
    // The lengths cover each padding form: one byte left over gives two = signs, two give one, and
    // a multiple of three gives none.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, coded] : vectors) {
        EXPECT_EQ(Base64::Encode(Bytes(plain)), coded);
        auto d = Base64::Decode(coded);
        ASSERT_TRUE(d.has_value()) << coded;
        EXPECT_EQ(*d, Bytes(plain));
    }
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    // Steps of 17 go from 0 to 255 and pass through every remainder modulo 3, so all padding forms
    // occur with binary data too.
    for (std::size_t n = 0; n <= all.size(); n += 17) {
        std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<long>(n));
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part);
    }
    // The two symbols stand for 62 and 63: 111110 111111 111110 111111 regroups into the bytes fb
    // ff bf.
    EXPECT_EQ(Base64::Decode("+/+/"), (std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}));
}

TEST(GzipBase64Test, Base64RejectsBadInput) {
    // Covers missing, misplaced and excess padding, whitespace, the URL-safe symbols and bytes
    // outside ASCII. The loop variable is a plain C string, so the last entry ends at its zero
    // byte and is tested as three characters.
    for (const char* bad : {"Zg=", "Zg", "Zg=a", "Z===", "====", "Zm9v\n", "Zm 9v", "Zm9-", "Zm9_", "=Zm9",
                            "Zm=v", "Zg==Zg==", "Zm9v Zm9v", "\xc3\xa9\xc3\xa9", "Zm9\0"}) {
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
    }
    // The explicit length of 4 carries the zero byte into the decoder, which the loop above cannot
    // do.
    EXPECT_FALSE(Base64::Decode(std::string_view("Zm9\0", 4)).has_value());
}

TEST(GzipBase64Test, GuidHasBothFormsAndIsRandomVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const Guid g = Guid::NewGuid();
        const std::string n = g.ToStringN();
        const std::string d = g.ToStringD();
        ASSERT_EQ(n.size(), 32u);
        ASSERT_EQ(d.size(), 36u);
        EXPECT_EQ(n.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(d[8], '-');
        EXPECT_EQ(d[13], '-');
        EXPECT_EQ(d[18], '-');
        EXPECT_EQ(d[23], '-');
        std::string stripped = d;
        std::erase(stripped, '-');
        EXPECT_EQ(stripped, n);
        // Without hyphens, digit 12 is the version and digit 16 holds the variant, whose top two
        // bits are 10, leaving 8, 9, a or b.
        EXPECT_EQ(n[12], '4');
        EXPECT_NE(std::string("89ab").find(n[16]), std::string::npos);
        seen.insert(n);
    }
    // A set drops duplicates, so one repeated value would make it smaller than 1000.
    EXPECT_EQ(seen.size(), 1000u);
}

} // namespace
