#pragma once
// gzip streams (RFC 1952) for the speech recogniser's packets.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::Gzip {

// Decompressed payloads from the network are capped; a larger one is a failure.
inline constexpr std::size_t MAX_DECOMPRESSED_BYTES = 1024 * 1024;

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data);

// Empty optional on a damaged, truncated or non-gzip stream, or one that inflates past maxBytes;
// `error` (when given) says which.
std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data,
                                                    std::size_t maxBytes = MAX_DECOMPRESSED_BYTES,
                                                    std::string* error = nullptr);

} // namespace engine::Gzip
