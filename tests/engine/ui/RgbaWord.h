#pragma once
// A pixel as pictures hold it (Sprite::Pixels, RGBA32): its bytes r, g, b, a in memory order.
#include <cstdint>
#include <cstring>

namespace uitest {

inline uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                              static_cast<uint8_t>(a)};
    uint32_t p;
    std::memcpy(&p, bytes, 4);
    return p;
}

} // namespace uitest
