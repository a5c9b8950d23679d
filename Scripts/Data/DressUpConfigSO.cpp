/*
 * Registers DressUpConfigSO with the engine as an asset type.
 */
#include "Data/DressUpConfigSO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(DressUpConfigSO);
