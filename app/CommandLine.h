#pragma once
#include <optional>
#include <string>

namespace app {

struct Options {
    std::string scene = "LogInScene"; // the first scene of the game
    bool headless = false;
    long frames = -1;       // -1: until the window closes
    std::string screenshot; // PNG of the last frame; empty: none
};

std::optional<Options> ParseCommandLine(int argc, char** argv);
std::string Usage();

} // namespace app
