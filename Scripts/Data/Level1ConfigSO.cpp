/*
 * Registers Level1ConfigSO with the engine as an asset type.
 */
#include "Data/Level1ConfigSO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(Level1ConfigSO);
