#include "Core/SceneLoader.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

using namespace engine;

TESS_COMPONENT(SceneLoader);

void SceneLoader::Awake() {
    // An overlay set in the scene keeps its authored opacity and input blocking.
    if (fadeCanvas) return;
    // A full-screen layer above every scene's own. It shows nothing of its own and must never
    // swallow taps meant for the scene.
    GameObject* overlay = GameObject::Create(FADE_CANVAS_NAME, &gameObject());
    overlay->AddComponent<Canvas>()->sortingOrder = FADE_SORT_ORDER;
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    fadeCanvas = group;
}

void SceneLoader::SetOpacity(float alpha) {
    if (fadeCanvas) fadeCanvas->alpha = alpha;
}

Routine SceneLoader::LoadSceneRoutine(std::string sceneName) {
    float t = 0;
    while (t < fadeDuration) {
        t += Time::deltaTime();
        SetOpacity(Clamp01(t / fadeDuration));
        co_await NextFrame();
    }
    SetOpacity(1);

    auto load = SceneManager::LoadSceneAsync(sceneName);
    while (!load->isDone())
        co_await NextFrame();
    // A scene that cannot be read leaves the current one in place; fade back in rather than
    // leave the screen covered.
    if (load->failed()) Log::Warning("[SceneLoader] could not load scene '" + sceneName + "'");

    t = 0;
    while (t < fadeDuration) {
        t += Time::deltaTime();
        SetOpacity(Clamp01(1 - t / fadeDuration));
        co_await NextFrame();
    }
    SetOpacity(0);
}

void SceneLoader::LoadScene(const std::string& sceneName) {
    StartCoroutine(LoadSceneRoutine(sceneName));
}
