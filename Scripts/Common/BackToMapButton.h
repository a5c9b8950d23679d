#pragma once
// A button that leads back to the map through the game manager's fade. Scenes that have no
// controller of their own yet put it on their back button.
#include "Common/SceneExit.h"

#include "engine/core/Component.h"

class BackToMapButton : public engine::Component {
public:
    void Start() override;
    // Once per scene: a second tap during the fade does nothing. Without a game manager (a scene
    // opened on its own) it only logs a warning.
    void OnBackClick();

private:
    SceneExit exit_;
};
