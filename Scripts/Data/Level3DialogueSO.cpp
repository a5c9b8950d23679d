/*
 * Registers the level 3 dialogue asset with the engine's type registry.
 */
#include "Data/Level3DialogueSO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(Level3DialogueSO);
