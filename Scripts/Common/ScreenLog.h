#pragma once
// The text builders of the developer test screens: lines kept in one text that is cut back once
// it grows long. Split at line feeds, a text of more than maxPieces pieces is rebuilt from its
// last keepPieces pieces, each followed by a line break (the empty piece after the final line
// break counts as one of them). The cut text shows with the next addition.
#include <cstddef>
#include <string>
#include <string_view>

class ScreenLog {
public:
    ScreenLog(std::size_t maxPieces, std::size_t keepPieces)
        : maxPieces_(maxPieces), keepPieces_(keepPieces) {}

    // Appends text as given and returns the whole text to show, as it stood before any cut.
    std::string Append(std::string_view text);
    const std::string& Text() const { return text_; }

    // "[HH:mm:ss] " in local time, 24-hour: the stamp of a log line.
    static std::string TimeStamp();

private:
    std::size_t maxPieces_;
    std::size_t keepPieces_;
    std::string text_;
};
