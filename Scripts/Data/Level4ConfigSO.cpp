/*
 * Registers the level 4 town config with the engine's type registry.
 */
#include "Data/Level4ConfigSO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(Level4ConfigSO);
