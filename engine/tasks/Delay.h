#pragma once
// Waiting on the engine clock: the frame loop's game time, so tests step time instead of sleeping.
#include "engine/tasks/CancellationToken.h"
#include "engine/tasks/Task.h"

namespace engine {

// Ends when `milliseconds` of game time have passed (0 or less: already ended), or cancelled
// when the token is cancelled first.
Task<void> Delay(int milliseconds, CancellationToken token = {});

} // namespace engine
