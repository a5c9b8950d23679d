#pragma once
// An Android bridge in memory: records what the engine asks of the TextToSpeech object and lets
// a test deliver onInit, from a thread of its own as Android does.
#include "engine/platform/AndroidBridge.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platformtts {

class FakeAndroidTts final : public engine::AndroidTextToSpeech {
public:
    struct Call {
        std::string method;
        std::string text; // speak: text, setLanguage: locale
        float rate = 0;
        int queueMode = -100;
        std::string utteranceId;
    };

    int languageResult = engine::AndroidTts::SUCCESS;
    bool speakThrows = false;
    bool stopThrows = false;

    int Speak(const std::string& text, int queueMode, const std::string& utteranceId) override {
        std::lock_guard lock(mutex_);
        if (speakThrows) throw engine::AndroidBridgeError("service died");
        calls_.push_back({"speak", text, 0, queueMode, utteranceId});
        return engine::AndroidTts::SUCCESS;
    }
    int Stop() override {
        std::lock_guard lock(mutex_);
        if (stopThrows) throw engine::AndroidBridgeError("service died");
        calls_.push_back({"stop", "", 0, -100, ""});
        return engine::AndroidTts::SUCCESS;
    }
    int SetSpeechRate(float rate) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({"setSpeechRate", "", rate, -100, ""});
        return engine::AndroidTts::SUCCESS;
    }
    int SetLanguage(const std::string& locale) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({"setLanguage", locale, 0, -100, ""});
        return languageResult;
    }
    int IsLanguageAvailable(const std::string&) override { return languageResult; }

    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> Methods() const {
        std::vector<std::string> m;
        for (auto& c : Calls())
            m.push_back(c.method);
        return m;
    }
    void ClearCalls() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

class FakeAndroidBridge final : public engine::AndroidBridge {
public:
    std::string failure; // non-empty: creation throws this
    std::shared_ptr<FakeAndroidTts> tts = std::make_shared<FakeAndroidTts>();
    InitListener listener;
    int created = 0;

    std::shared_ptr<engine::AndroidTextToSpeech> CreateTextToSpeech(InitListener l) override {
        if (!failure.empty()) throw engine::AndroidBridgeError(failure);
        listener = std::move(l);
        ++created;
        return tts;
    }

    // Android's service thread reporting ready (status 0) or not.
    void DeliverInit(int status) { DeliverInitAsync(status).join(); }
    // The same, left running so a test can act on the main thread meanwhile.
    std::thread DeliverInitAsync(int status) {
        return std::thread([this, status] { listener(*tts, status); });
    }
};

// Installs a bridge as the current one for the life of a test.
class ScopedAndroidBridge {
public:
    explicit ScopedAndroidBridge(std::shared_ptr<engine::AndroidBridge> b) {
        engine::AndroidBridge::SetCurrent(std::move(b));
    }
    ~ScopedAndroidBridge() { engine::AndroidBridge::SetCurrent(nullptr); }
    ScopedAndroidBridge(const ScopedAndroidBridge&) = delete;
    ScopedAndroidBridge& operator=(const ScopedAndroidBridge&) = delete;
};

} // namespace platformtts
