#include "Common/DeepSeekChatManager.h"

#include "engine/core/TypeRegistry.h"

TESS_COMPONENT(DeepSeekChatManager);
