/*
 * Turns the arguments into an Options value, or into nullopt at the first one that is unknown,
 * lacks its value or has a bad one; main then prints the usage text and returns 2. A repeated
 * option keeps its last value.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <string_view>

namespace app {

std::string Usage() {
    return "usage: tessaryn [--scene NAME] [--headless] [--frames N] [--screenshot OUT.png]\n"
           "  --scene NAME   open this scene instead of the log-in scene\n"
           "  --headless     no window, no audio device; frames advance at 1/60 s\n"
           "  --frames N     stop after N frames\n"
           "  --screenshot OUT.png  write the last frame as a PNG (headless: drawn in software)\n";
}

std::optional<Options> ParseCommandLine(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves i on to the value, so the loop does not read it again as an option: --scene
        // --headless asks for a scene named --headless.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--scene") {
            auto v = value();
            if (!v || v->empty()) return std::nullopt;
            o.scene = std::string(*v);
        } else if (arg == "--screenshot") {
            auto v = value();
            if (!v || v->empty()) return std::nullopt;
            o.screenshot = std::string(*v);
        } else if (arg == "--frames") {
            auto v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            std::string s(*v);
            long n = std::strtol(s.c_str(), &end, 10);
            // For 12x, end stops on the x. Refusing negative counts leaves -1 to mean no limit.
            if (*end != '\0' || n < 0) return std::nullopt;
            o.frames = n;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

} // namespace app
