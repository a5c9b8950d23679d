#pragma once
// Placeholder so the game manager's LLM slot is real; the LLM client work fills it in.
#include "engine/core/Component.h"

class DeepSeekChatManager : public engine::Component {};
