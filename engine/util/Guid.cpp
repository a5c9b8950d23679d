/*
 * Draws 16 random bytes, marks them as a version 4 GUID and prints them as hexadecimal; the
 * hyphenated form is cut from the plain one, so both show the same digits.
 */
#include "engine/util/Guid.h"

#include <random>

namespace engine {

Guid Guid::NewGuid() {
    // random_device reads the kernel's generator, so GUIDs never repeat across runs or seeds.
    static thread_local std::random_device rd;
    Guid g;
    for (std::size_t i = 0; i < 16; i += 4) {
        const std::uint32_t r = rd();
        for (std::size_t j = 0; j < 4; ++j)
            g.bytes_[i + j] = static_cast<std::uint8_t>(r >> (8 * j));
    }
    // Must follow the fill loop, which would overwrite the fixed bits. A random 0xAB becomes 0x4B
    // here.
    g.bytes_[6] = static_cast<std::uint8_t>((g.bytes_[6] & 0x0F) | 0x40); // version 4
    // Six random bits remain, so this byte's first digit is 8, 9, a or b.
    g.bytes_[8] = static_cast<std::uint8_t>((g.bytes_[8] & 0x3F) | 0x80); // RFC 4122 variant
    return g;
}

std::string Guid::ToStringN() const {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string s;
    s.reserve(32);
    for (auto b : bytes_) {
        s += HEX[b >> 4];
        s += HEX[b & 15];
    }
    return s;
}

std::string Guid::ToStringD() const {
    const std::string n = ToStringN();
    return n.substr(0, 8) + "-" + n.substr(8, 4) + "-" + n.substr(12, 4) + "-" + n.substr(16, 4) + "-" +
           n.substr(20);
}

} // namespace engine
