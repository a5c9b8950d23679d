#pragma once
// Placeholder so the game manager's service slot is real; the speech work fills it in.
#include "engine/core/Component.h"

class VolcengineTtsManager : public engine::Component {};
