#pragma once
// Changes scenes behind a fade: raises the overlay's opacity, loads the scene asynchronously and
// lowers the opacity again. Lives on the persistent game-manager object, so its overlay and any
// running fade survive the scene change they perform.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"

#include <string>

class SceneLoader : public engine::Component {
public:
    static constexpr const char* FADE_CANVAS_NAME = "FadeCanvas";
    static constexpr int FADE_SORT_ORDER = 999;

    void Awake() override;

    // The fade-out, load, fade-in sequence, one step per frame; the caller starts it on this
    // component. The first opacity written is one frame's share, not 0.
    engine::Routine LoadSceneRoutine(std::string sceneName);
    void LoadScene(const std::string& sceneName);

    engine::Ref<engine::CanvasGroup> fadeCanvas;
    float fadeDuration = 0.3f;

private:
    void SetOpacity(float alpha);

    TESS_FIELDS(SceneLoader, fadeCanvas, fadeDuration)
};
