#pragma once
// Component: behaviour attached to a GameObject, with the lifecycle callbacks of the frame loop.
//
// Order: a component on an active object in a running scene gets Awake and (when enabled)
// OnEnable when the object first becomes active; in a newly loaded scene all of these run before
// any Start. Start runs in the next frame before any Update, and a component added at run time
// gets Awake/OnEnable at once and Start before its next frame. OnDisable runs when it stops being
// enabled-and-active; OnDestroy at the end of the frame in which it (or its object) was destroyed,
// for components that had Awake.
#include "engine/core/DelayedCall.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Lookups on the own object (see GameObject).
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Routines and delayed calls stop with this component.
    Coroutine StartCoroutine(Routine routine);
    void StopAllCoroutines();
    DelayedCall CallLater(float seconds, std::function<void()> fn) const;

    // The registered type name ("Image", "GameManager"), or "" for an unregistered type.
    std::string TypeName() const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Lifecycle;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnabled_ = false; // OnEnable has run and OnDisable has not
    bool started_ = false;
    bool pendingStart_ = false;
    bool destroyQueued_ = false;
};

} // namespace engine

// The lookups above are defined next to GameObject's: whoever sees a component can call them.
#include "engine/core/GameObject.h"
