#pragma once
// The engine's logging sink. Game code writes its own "[Tag] " prefix; the sink adds the level.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

using Sink = std::function<void(LogLevel, std::string_view)>;
// Sinks receive every line; the default sink (stderr) can be silenced, e.g. by tests.
int AddSink(Sink sink);
void RemoveSink(int id);
void SetConsoleEnabled(bool enabled);
} // namespace Log

// Collects every line written while it lives; tests assert on what was logged.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    std::string All() const; // every line joined, for failure messages and secret checks
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int sinkId_;
};

} // namespace engine
