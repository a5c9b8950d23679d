// tessaryn: opens the game window on the first scene, or runs the same frames headless.
//
//   tessaryn [--scene NAME] [--headless] [--frames N] [--screenshot OUT.png]
#include "app/CommandLine.h"
#include "app/GameLoop.h"

#include <cstdio>

int main(int argc, char** argv) {
    auto options = app::ParseCommandLine(argc, argv);
    if (!options) {
        std::fprintf(stderr, "%s", app::Usage().c_str());
        return 2;
    }
    return app::RunGame(*options);
}
