/*
 * Start subscribes OnBackClick to the Button on the same object, if there is one; the click hands
 * the leaving to SceneExit and only looks at its outcome.
 */
#include "Common/BackToMapButton.h"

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
    if (exit_.BackToMap() == SceneExit::Outcome::NoGameManager)
        engine::Log::Warning("[BackToMap] No GameManager: this scene was opened on its own");
}
