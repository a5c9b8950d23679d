/*
 * Turns bytes into padded Base64 text and back, the encoder indexing one alphabet directly and the
 * decoder using a reverse table built from that alphabet at compile time.
 */
#include "engine/util/Base64.h"

#include <array>

namespace engine::Base64 {

namespace {
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeTable() {
    std::array<std::int8_t, 256> t{};
    // Zero is the digit value of 'A', so bytes outside the alphabet need a mark of their own.
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr auto TABLE = makeTable();
} // namespace

std::string Encode(std::span<const std::uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        // The absent bytes count as zero bits: a lone 0x4D gives digits 19 and 16, hence "TQ==".
        const std::uint32_t v = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += rest == 2 ? ALPHABET[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Decode(std::string_view text) {
    // Unpadded text fails here, while empty text passes and decodes to an empty vector.
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    if (!text.empty() && text.back() == '=') pad = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (last && j >= 4 - pad) {
                if (c != '=') return std::nullopt;
                // Padding still shifts, so the group's first byte ends up in bits 16 to 23 as in a
                // full group.
                v <<= 6;
                continue;
            }
            // Where char is signed, a byte above 127 would index before the table without the
            // cast.
            const int d = TABLE[static_cast<unsigned char>(c)];
            if (d < 0) return std::nullopt; // also '=' in the middle
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        // Each '=' takes one byte off the last group: "TQ==" yields only 0x4D.
        if (!last || pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (!last || pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

} // namespace engine::Base64
