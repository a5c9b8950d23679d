#pragma once
// A small bridge to the Android text-to-speech service. On Android it is backed by the Java
// "android.speech.tts.TextToSpeech" class; everywhere else the platform bridge reports that it is
// not available, so callers fail at creation and stay inert. Tests install a fake as the current
// bridge.
//
// Every call may throw AndroidBridgeError (a Java exception, a missing class, no activity).
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

class AndroidBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Android's own codes, as the service returns them.
namespace AndroidTts {
constexpr int SUCCESS = 0;
constexpr int ERROR = -1;
constexpr int QUEUE_FLUSH = 0;
constexpr int LANG_MISSING_DATA = -1;
constexpr int LANG_NOT_SUPPORTED = -2;
constexpr const char* LOCALE_CHINESE = "zh"; // java.util.Locale.CHINESE
} // namespace AndroidTts

// The handle of one "android.speech.tts.TextToSpeech" object. Its methods are those of the Java
// object and may be called from any thread, as the Java ones may.
class AndroidTextToSpeech {
public:
    virtual ~AndroidTextToSpeech() = default;
    // params (a Bundle) is always null here, so it is not part of the call.
    virtual int Speak(const std::string& text, int queueMode, const std::string& utteranceId) = 0;
    virtual int Stop() = 0;
    virtual int SetSpeechRate(float rate) = 0;
    virtual int SetLanguage(const std::string& locale) = 0;
    virtual int IsLanguageAvailable(const std::string& locale) = 0;
};

class AndroidBridge {
public:
    // TextToSpeech.OnInitListener.onInit. Android calls it on a thread of its own, possibly
    // before the creating call has returned; that is why the object comes with the status.
    using InitListener = std::function<void(AndroidTextToSpeech& tts, int status)>;

    virtual ~AndroidBridge() = default;
    // new TextToSpeech(currentActivity, listener).
    virtual std::shared_ptr<AndroidTextToSpeech> CreateTextToSpeech(InitListener listener) = 0;

    // The bridge new engines use: the platform's own unless a test has set one.
    static std::shared_ptr<AndroidBridge> Current();
    // nullptr restores the platform's bridge.
    static void SetCurrent(std::shared_ptr<AndroidBridge> bridge);
    // The platform's own bridge (on Linux, one that reports it is not available).
    static std::shared_ptr<AndroidBridge> Platform();
};

} // namespace engine
