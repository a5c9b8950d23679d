/*
 * Hooks the click of a Button on the same object at start; each click asks the game manager to
 * return to the map, and without a Button nothing is hooked.
 */
#include "Common/BackToMapButton.h"

#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

TESS_COMPONENT(BackToMapButton);

void BackToMapButton::Start() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.AddListener(this, &BackToMapButton::OnBackClick);
}

void BackToMapButton::OnBackClick() {
    if (GameManager* gm = GameManager::Instance())
        gm->BackToMap();
    else
        engine::Log::Warning("[BackToMap] No GameManager: this scene was opened on its own");
}
