#include "Audio/TtsManager.h"

#include "engine/core/TypeRegistry.h"

TESS_COMPONENT(TtsManager);
