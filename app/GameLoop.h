#pragma once
#include "app/CommandLine.h"

namespace app {

// Loads the first scene and runs frames until the window closes or the frame count is reached;
// returns the process exit code.
int RunGame(const Options& options);

} // namespace app
