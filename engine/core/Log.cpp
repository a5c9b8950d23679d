/*
 * Sends each logged line to stderr, while the console switch is on, and then to the registered
 * sinks. One process-wide registry holds the sink list, the id counter and that switch. Info,
 * Warning and Error go through Write, which keeps the lock until the last sink has returned.
 * LogCapture is a sink tied to an object's lifetime: its constructor registers a callback that
 * appends to lines_, its destructor removes it, and its queries scan what was gathered.
 */
#include "engine/core/Log.h"

#include "engine/core/TestReset.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {
// Lines may come from other threads (platform callbacks). One lock serialises writers and the
// sink list; it is recursive so that a sink may log or remove itself.
struct Registry {
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool console = true;
};
Registry& registry() {
    // Built on first use, so a static initialiser in another source file can already log or add a
    // sink.
    static Registry r;
    return r;
}
const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

namespace Log {
void Write(LogLevel level, std::string_view line) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // The precision argument bounds the print, because a string_view need not end in a null
    // character.
    if (r.console)
        std::fprintf(stderr, "%s: %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
    auto sinks = r.sinks; // a sink may remove itself while we write
    for (auto& [id, sink] : sinks)
        sink(level, line);
}
void Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}
void Error(std::string_view line) {
    Write(LogLevel::Error, line);
}
int AddSink(Sink sink) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.sinks.emplace_back(r.nextId, std::move(sink));
    // Ids count up from 1 and are not reused, so a stale id cannot remove a later sink.
    return r.nextId++;
}
void RemoveSink(int id) {
    // Write calls sinks under this lock, so once it is acquired no other thread is still inside
    // the sink being removed. An unknown id removes nothing.
    std::lock_guard lock(registry().mutex);
    auto& s = registry().sinks;
    s.erase(std::remove_if(s.begin(), s.end(), [id](auto& e) { return e.first == id; }), s.end());
}
void SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(registry().mutex);
    registry().console = enabled;
}
} // namespace Log

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        // The text is copied because the view is only good for the duration of the call.
        lines_.push_back({level, std::string(text)});
    });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}
bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}
int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}
std::string LogCapture::All() const {
    std::string all;
    for (auto& l : lines_)
        all += l.text + "\n";
    return all;
}

namespace {
[[maybe_unused]] const bool RESET =
    TestReset::Register("core.log-console", [] { Log::SetConsoleEnabled(true); });
}

} // namespace engine
