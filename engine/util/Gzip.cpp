/*
 * Packs and unpacks gzip streams in memory through zlib. Compress makes a single call into a
 * buffer sized beforehand and throws on failure. Decompress cannot know the final size, so it
 * inflates through a small fixed buffer, checks the limit before keeping each piece, and reports
 * failure as an empty result with a reason.
 */
#include "engine/util/Gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace engine::Gzip {

namespace {
constexpr int GZIP_WINDOW_BITS = 16 + 15; // 15-bit window, gzip header and trailer
constexpr std::size_t CHUNK = 16 * 1024;
} // namespace

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The single deflate call can finish the stream only if all output fits, so the buffer takes
    // zlib's upper bound and is trimmed afterwards.
    std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data()); // zlib's API is not const-correct
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const std::size_t produced = zs.total_out;
    deflateEnd(&zs);
    // Thrown only after deflateEnd, so zlib's state is released on this path too.
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(produced);
    return out;
}

std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data, std::size_t maxBytes,
                                                    std::string* error) {
    auto fail = [error](const char* why) -> std::optional<std::vector<std::uint8_t>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // zlib counts input in a 32-bit field; the cast below would cut a longer size.
    if (data.size() > UINT32_MAX) return fail("gzip input too large");
    z_stream zs{};
    if (inflateInit2(&zs, GZIP_WINDOW_BITS) != Z_OK) return fail("inflateInit2 failed");
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    std::vector<std::uint8_t> out;
    std::uint8_t buf[CHUNK];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = buf;
        zs.avail_out = CHUNK;
        rc = inflate(&zs, Z_NO_FLUSH);
        // The output buffer is empty again on each round, so Z_BUF_ERROR means that the input ran
        // out; empty input ends here too.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            return fail(rc == Z_BUF_ERROR ? "gzip stream truncated" : "gzip stream damaged");
        }
        const std::size_t got = CHUNK - zs.avail_out;
        // Tested before the insert, so out never exceeds maxBytes; exactly maxBytes is still
        // accepted.
        if (static_cast<std::uint64_t>(out.size()) + got > maxBytes) {
            inflateEnd(&zs);
            return fail("gzip payload exceeds the size limit");
        }
        out.insert(out.end(), buf, buf + got);
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
            inflateEnd(&zs);
            return fail("gzip stream truncated");
        }
    }
    // Input left after the end mark is refused, even if it is a second gzip stream.
    const bool trailing = zs.avail_in != 0;
    inflateEnd(&zs);
    if (trailing) return fail("data after the end of the gzip stream");
    return out;
}

} // namespace engine::Gzip
