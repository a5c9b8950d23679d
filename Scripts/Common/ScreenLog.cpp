#include "Common/ScreenLog.h"

#include <algorithm>
#include <ctime>

std::string ScreenLog::Append(std::string_view text) {
    text_ += text;
    std::string shown = text_;
    const auto pieces = static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1;
    if (pieces > maxPieces_ && keepPieces_ > 0) {
        // The last keepPieces pieces begin after the keepPieces-th line feed from the end.
        std::size_t start = text_.size();
        for (std::size_t found = 0; found < keepPieces_; ++found)
            start = text_.rfind('\n', start - 1);
        std::string kept = text_.substr(start + 1);
        text_ = kept + "\n"; // the kept pieces each with a line break; the last one was empty
    }
    return shown;
}

std::string ScreenLog::TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "[%H:%M:%S] ", &local);
    return buf;
}
