#pragma once
// The cloud speech vendor's one host on one loopback TLS port: the game's text-to-speech client
// (HTTPS, server-sent MP3) and its recogniser (secure WebSocket) both connect to
// openspeech.bytedance.com:443, so one redirect sends both here. Plain requests go to the speech
// handler; WebSocket upgrades to a scripted recognition service (FakeAsrService).
#include "tests/fakes/FakeAsrService.h"
#include "tests/fakes/FakeHttpsServer.h"

#include <chrono>
#include <memory>
#include <vector>

namespace fakes {

class FakeSpeechHost {
public:
    static constexpr const char* HOST = "openspeech.bytedance.com";

    FakeSpeechHost();
    ~FakeSpeechHost();
    FakeSpeechHost(const FakeSpeechHost&) = delete;
    FakeSpeechHost& operator=(const FakeSpeechHost&) = delete;

    int Port() const;
    // Replaces the handler of speech requests (the default answers 404).
    void HandleSpeech(FakeHttpsServer::Handler handler);
    std::vector<FakeHttpRequest> SpeechRequests() const;
    // Script transcripts here; what the client sent is read with Observed() once idle.
    FakeAsrService& Recognition() { return asr_; }
    int RecognitionSessions() const;
    // While set, a recognition's WebSocket upgrade is read and never answered: the recogniser
    // waits in its connect (whose limit runs on the real clock).
    void StallRecognition(bool stall);
    // Blocks until every recognition session that has started has ended (or the limit passed).
    bool WaitRecognitionIdle(std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    void Stop();

    struct Impl;

private:
    FakeAsrService asr_;
    std::unique_ptr<Impl> impl_;
};

} // namespace fakes
