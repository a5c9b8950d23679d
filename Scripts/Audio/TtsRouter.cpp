#include "Audio/TtsRouter.h"

#include "engine/core/TypeRegistry.h"

TESS_COMPONENT(TtsRouter);
