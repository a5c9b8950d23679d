/*
 * Registers Level3ConfigSO with the engine as an asset type.
 */
#include "Data/Level3ConfigSO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(Level3ConfigSO);
