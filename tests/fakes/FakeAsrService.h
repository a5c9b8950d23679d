#pragma once
// A loopback stand-in for the cloud streaming recogniser, over real TLS. It checks what a client
// sends (handshake headers, the request frame and its JSON, every audio frame's header, size field
// and gzip payload, the final flag on the last frame only) and answers with a scripted list of
// packets: transcripts (final or not, JSON or not), error packets, a close, or silence.
#include "tests/fakes/FakeWssServer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

struct AsrReply {
    enum class Kind { Transcript, NotJson, Error, Close, Silence };
    Kind kind = Kind::Transcript;
    std::string text; // Transcript: the text; NotJson: the raw payload
    bool final = false;
    int32_t code = 0; // Error
    std::string message;

    static AsrReply Partial(std::string t) { return {Kind::Transcript, std::move(t), false, 0, {}}; }
    static AsrReply Final(std::string t) { return {Kind::Transcript, std::move(t), true, 0, {}}; }
    static AsrReply FinalNotJson(std::string raw) { return {Kind::NotJson, std::move(raw), true, 0, {}}; }
    static AsrReply Err(int32_t c, std::string m) { return {Kind::Error, {}, false, c, std::move(m)}; }
    static AsrReply CloseNow() { return {Kind::Close, {}, false, 0, {}}; }
    static AsrReply Silent() { return {Kind::Silence, {}, false, 0, {}}; }
};

class FakeAsrService {
public:
    static constexpr const char* HOST = "openspeech.bytedance.com";
    static constexpr const char* PATH = "/api/v3/sauc/bigmodel_nostream";

    FakeAsrService();
    void Script(std::vector<AsrReply> replies);
    int Port() const { return server_.Port(); }
    FakeWssServer& Server() { return server_; }

    // What the client sent, read once the session has ended (Server().WaitIdle()).
    struct Seen {
        std::string target;
        std::vector<std::string> headerNames; // lower case, in order
        FakeHttpRequest handshake;
        std::string requestJson;
        std::vector<size_t> chunkSizes;    // decompressed PCM bytes of each audio frame
        std::vector<std::string> problems; // framing faults found in what the client sent
        int clientCloseCode = 0;
    };
    Seen Observed() const;

    // Runs one recognition session; its own server calls it, and so does a host that serves the
    // recogniser beside other services on one port (FakeSpeechHost).
    void Serve(FakeWssSession& session);

private:
    FakeWssServer server_;
    mutable std::mutex m_;
    std::vector<AsrReply> script_;
    Seen seen_;
};

} // namespace fakes
