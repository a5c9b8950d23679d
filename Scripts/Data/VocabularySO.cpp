/*
 * Registers the vocabulary review asset with the engine's type registry.
 */
#include "Data/VocabularySO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(VocabularySO);
