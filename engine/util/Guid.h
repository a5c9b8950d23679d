#pragma once
// Random (version 4) GUIDs, for request ids and temporary file names.
#include <array>
#include <cstdint>
#include <string>

namespace engine {

class Guid {
public:
    static Guid NewGuid();
    // 32 lowercase hexadecimal digits without hyphens.
    std::string ToStringN() const;
    // 36 characters: 8-4-4-4-12 lowercase hexadecimal digits.
    std::string ToStringD() const;
    const std::array<std::uint8_t, 16>& Bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace engine
