#include "engine/audio/internal/Mp3Decoder.h"

#include <limits>
#include <memory>
#include <mpg123.h>

namespace engine {
namespace {
struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
} // namespace

bool DecodeMp3(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    out = {};
    static const bool initialised = mpg123_init() == MPG123_OK; // a no-op from 1.27 on, still required before
    if (!initialised) {
        error = "mpg123 could not start";
        return false;
    }
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> h(mpg123_new(nullptr, &err));
    if (!h) {
        error = mpg123_plain_strerror(err);
        return false;
    }
    // Floats out at whatever rate and channel count the stream has; quiet about junk before the
    // first frame (a reply may carry a stray ID3 tag or padding).
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(h.get()) != MPG123_OK) {
        error = mpg123_strerror(h.get());
        return false;
    }
    // mpg123_feed takes a size_t but stores lengths as long internally: feed in pieces.
    const size_t piece = size_t{1} << 20;
    for (size_t off = 0; off < bytes.size(); off += piece) {
        size_t len = std::min(piece, bytes.size() - off);
        if (mpg123_feed(h.get(), bytes.data() + off, len) != MPG123_OK) {
            error = mpg123_strerror(h.get());
            return false;
        }
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    // Speech at 24 kHz and 32 kbit/s expands about 24 times into floats: reserve that once.
    out.samples.reserve(std::min<size_t>(bytes.size() * 24, size_t{64} << 20) / sizeof(float));
    for (;;) {
        off_t frame = 0;
        unsigned char* audio = nullptr;
        size_t done = 0;
        int rc = mpg123_decode_frame(h.get(), &frame, &audio, &done);
        if (rc == MPG123_NEW_FORMAT) {
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
            continue;
        }
        if (rc == MPG123_OK && done > 0) {
            const float* f = reinterpret_cast<const float*>(audio);
            out.samples.insert(out.samples.end(), f, f + done / sizeof(float));
        }
        if (rc == MPG123_OK) continue;
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break; // everything was fed: the end
        // A broken frame after good audio ends the clip there; before any audio it is the error.
        if (out.samples.empty()) {
            error = mpg123_strerror(h.get());
            return false;
        }
        break;
    }
    if (out.samples.empty() || channels <= 0 || rate <= 0) {
        error = "no MPEG audio frames found";
        out = {};
        return false;
    }
    if (rate > std::numeric_limits<int>::max()) {
        error = "unsupported sample rate";
        out = {};
        return false;
    }
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.samples.resize(out.samples.size() - out.samples.size() % static_cast<size_t>(channels));
    return true;
}

} // namespace engine
