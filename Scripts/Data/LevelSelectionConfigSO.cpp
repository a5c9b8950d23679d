/*
 * Registers the level map config with the engine's type registry.
 */
#include "Data/LevelSelectionConfigSO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(LevelSelectionConfigSO);
