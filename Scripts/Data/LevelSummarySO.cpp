/*
 * Registers the level summary asset with the engine's type registry.
 */
#include "Data/LevelSummarySO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(LevelSummarySO);
