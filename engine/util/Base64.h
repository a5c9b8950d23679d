#pragma once
// Standard base64 (RFC 4648, '+' '/' and '=' padding).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Base64 {

std::string Encode(std::span<const std::uint8_t> data);

// Strict: the length must be a multiple of 4, only alphabet characters, padding only at the end
// (at most two). Anything else, white space included, gives an empty optional.
std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

} // namespace engine::Base64
