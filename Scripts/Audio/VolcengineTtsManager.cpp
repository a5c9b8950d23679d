#include "Audio/VolcengineTtsManager.h"

#include "engine/core/TypeRegistry.h"

TESS_COMPONENT(VolcengineTtsManager);
