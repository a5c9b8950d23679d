#include "Audio/SoundManager.h"

#include "engine/core/TypeRegistry.h"

TESS_COMPONENT(SoundManager);
