/*
 * Registers DialogueSO with the engine as an asset type.
 */
#include "Data/DialogueSO.h"

#include "engine/core/TypeRegistry.h"

TESS_ASSET(DialogueSO);
