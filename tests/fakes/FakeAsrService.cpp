/*
 * Plays the server side of one streaming recognition session: it accepts the handshake, reads a
 * request frame, reads audio frames up to the flagged last one, then sends the scripted replies.
 * What the client sent, and any framing fault in it, is gathered in a local record and published
 * under the mutex when the session finishes. The script is copied at the session's start, so it
 * must be set before the client connects.
 */
#include "tests/fakes/FakeAsrService.h"

#include "engine/util/Gzip.h"

namespace fakes {
namespace {

// Reads four bytes, highest first: 00 00 01 02 gives 258. The caller must make sure that at + 3 is
// inside the buffer.
uint32_t ReadBE(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
void PutBE(std::vector<uint8_t>& b, uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        b.push_back(static_cast<uint8_t>(v >> shift));
}
// Server packets carry 12 bytes before the payload: four header bytes, the word (a sequence number
// or an error code) and the payload size. Client frames have no such word, so their payload starts
// at byte 8.
std::vector<uint8_t> Packet(uint8_t b1, uint8_t b2, uint32_t word, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> p{0x11, b1, b2, 0x00};
    PutBE(p, word);
    PutBE(p, static_cast<uint32_t>(payload.size()));
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}
std::string JsonEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Checks one client frame's header and size field and returns its inflated payload.
std::vector<uint8_t> Unframe(const FakeWsMessage& m, const std::vector<uint8_t>& header,
                             std::vector<std::string>& problems, const std::string& what) {
    if (!m.binary) problems.push_back(what + ": not a binary message");
    // This check must come before the header comparison and ReadBE, which together touch the first
    // 8 bytes.
    if (m.data.size() < 8) {
        problems.push_back(what + ": shorter than 8 bytes");
        return {};
    }
    if (!std::equal(header.begin(), header.end(), m.data.begin()))
        problems.push_back(what + ": unexpected header bytes");
    // A 108-byte frame must state 100 here. A mismatch is only recorded, and the payload is still
    // taken from all the bytes after the first 8.
    if (ReadBE(m.data, 4) != m.data.size() - 8)
        problems.push_back(what + ": size field is not the payload size");
    auto inflated = engine::Gzip::Decompress(std::span(m.data).subspan(8));
    if (!inflated) {
        problems.push_back(what + ": payload is not gzip");
        return {};
    }
    return *inflated;
}

} // namespace

FakeAsrService::FakeAsrService() {
    server_.OnSession([this](FakeWssSession& s) { Serve(s); });
}

void FakeAsrService::Script(std::vector<AsrReply> replies) {
    std::lock_guard lock(m_);
    script_ = std::move(replies);
}

FakeAsrService::Seen FakeAsrService::Observed() const {
    std::lock_guard lock(m_);
    return seen_;
}

void FakeAsrService::Serve(FakeWssSession& session) {
    Seen seen;
    seen.handshake = session.Handshake();
    seen.target = seen.handshake.target;
    seen.headerNames = seen.handshake.HeaderNames();
    std::vector<AsrReply> script;
    {
        std::lock_guard lock(m_);
        script = script_;
    }
    // Moves the record out, so it must be the last use of seen on every path.
    auto finish = [&] {
        std::lock_guard lock(m_);
        seen_ = std::move(seen);
    };
    if (!session.Accept()) return finish();

    auto request = session.Receive();
    if (!request) {
        seen.problems.push_back("no request frame");
        return finish();
    }
    auto json = Unframe(*request, {0x11, 0x10, 0x11, 0x00}, seen.problems, "request frame");
    seen.requestJson.assign(json.begin(), json.end());

    // Audio frames until the one flagged last; every earlier one must not be flagged.
    while (true) {
        auto frame = session.Receive();
        if (!frame) {
            seen.problems.push_back("connection ended before the last audio frame");
            seen.clientCloseCode = session.ClientCloseCode();
            return finish();
        }
        // The second byte marks the last frame. Any other value is taken as an earlier frame, and
        // Unframe then reports it unless it is 0x20.
        bool last = frame->data.size() > 1 && frame->data[1] == 0x22;
        auto pcm = Unframe(*frame, {0x11, static_cast<uint8_t>(last ? 0x22 : 0x20), 0x01, 0x00},
                           seen.problems, "audio frame " + std::to_string(seen.chunkSizes.size()));
        // A frame that could not be unpacked counts as a chunk of size 0, which keeps the frame
        // numbers in the problem texts in step.
        seen.chunkSizes.push_back(pcm.size());
        if (last) break;
    }

    int32_t sequence = 1;
    for (auto& reply : script) {
        switch (reply.kind) {
        case AsrReply::Kind::Transcript: {
            std::string body = "{\"result\":{\"text\":\"" + JsonEscape(reply.text) + "\"}}";
            auto gz = engine::Gzip::Compress(std::vector<uint8_t>(body.begin(), body.end()));
            uint8_t b1 = reply.final ? 0x93 : 0x91;
            // A final transcript carries its sequence number negated: a partial followed by a
            // final sends 1, then -2, which goes out as 0xFFFFFFFE.
            session.SendBinary(
                Packet(b1, 0x11, static_cast<uint32_t>(reply.final ? -sequence : sequence), gz));
            break;
        }
        case AsrReply::Kind::NotJson: {
            std::vector<uint8_t> raw(reply.text.begin(), reply.text.end());
            // The payload goes out uncompressed, and the sequence number stays positive even when
            // the reply is final.
            session.SendBinary(Packet(reply.final ? 0x93 : 0x91, 0x00, static_cast<uint32_t>(sequence), raw));
            break;
        }
        case AsrReply::Kind::Error: {
            std::vector<uint8_t> msg(reply.message.begin(), reply.message.end());
            session.SendBinary(Packet(0xF0, 0x00, static_cast<uint32_t>(reply.code), msg));
            break;
        }
        case AsrReply::Kind::Close:
            session.Close(1000, "");
            break;
        case AsrReply::Kind::Silence:
            session.Silence();
            break;
        }
        // Every kind of reply uses up a number, including those that send no sequence.
        ++sequence;
    }
    // Wait for the client's close (or its going away) before the session ends.
    while (session.Receive()) {
    }
    seen.clientCloseCode = session.ClientCloseCode();
    finish();
}

} // namespace fakes
