#pragma once
// Internal to engine/core: drives the callbacks of the object model for the frame loop.
#include <vector>

namespace engine {

class Component;
class GameObject;

class Lifecycle {
public:
    // Runs Awake/OnEnable where due after obj (and its subtree) became active in a running scene.
    static void Activate(GameObject* obj);
    // Runs OnDisable where due and stops routines after obj left the active hierarchy.
    static void Deactivate(GameObject* obj);
    static void EnableComponent(Component* c);
    static void DisableComponent(Component* c);

    static void RunStarts();
    static void RunUpdates();
    static void QueueDestroy(GameObject* obj);
    static void QueueDestroy(Component* c);
    static void FlushDestroyed();
    // Calls OnDestroy on every awoken component below obj and frees nothing (the caller does).
    static void NotifyDestroyed(GameObject* obj);
    static bool InRunningScene(const GameObject* obj);
    static void Reset();

    // Every live component whose OnEnable has run, in scene order (persistent scene first).
    static std::vector<Component*> EnabledComponents();

private:
    static std::vector<Component*>& PendingStarts();
};

} // namespace engine
