#pragma once
// GameObject: a node of a scene's hierarchy that owns its components and children.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // A new object at run time: a root of the active scene, or the last child of parent.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Takes a dormant tree in as the last child of parent (or a root of the active scene); it gets
    // its creation callbacks at once when it is active in a running scene.
    static GameObject* Attach(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The scene-file id that references may use ("#id"); empty when none.
    const std::string& id() const { return id_; }
    void SetId(std::string id) { id_ = std::move(id); }

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy in sibling order.
    GameObject* parent() const { return parent_; }
    Scene* scene() const;
    size_t ChildCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return children_.at(index).get(); }
    std::vector<GameObject*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Moves this object (and ownership) under newParent, as its last child; nullptr makes it a
    // root of the scene it is in.
    void SetParent(GameObject* newParent);
    bool IsChildOf(const GameObject* ancestor) const;
    // Path below this object, "Panel/Button"; finds inactive children too.
    GameObject* Find(std::string_view path) const;
    // Path from the scene root, "Canvas/Panel/Button".
    std::string Path() const;

    // Components.
    template <class T> T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const;
    template <class T> T* GetOrAddComponent();
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Survives scene loads (moves a root object to the persistent scene).
    void DontDestroyOnLoad();

    // Deactivates at once, stops routines and delayed calls, frees at the end of the frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);

    // Scene-wide lookups over the active scene and the persistent one.
    static GameObject* FindByName(std::string_view name); // active objects only
    // "Root/Child/Grandchild" from a root of the active or the persistent scene, inactive objects
    // included; nullptr when nothing is there.
    static GameObject* FindByPath(std::string_view path);
    template <class T> static T* FindObjectOfType(bool includeInactive = false);

    // Visits this object and its descendants in pre-order; return false from fn to skip a subtree.
    template <class F> void VisitTree(F&& fn, bool includeInactive = true);

private:
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    static std::vector<GameObject*> AllRoots();
    static void MarkTreeDead(GameObject* object);

    std::string name_;
    std::string id_;
    bool activeSelf_ = true;
    bool destroyQueued_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr; // set on roots; children ask their root
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// ---- templates ----

template <class T> T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> T* GameObject::GetOrAddComponent() {
    if (auto* t = GetComponent<T>()) return t;
    return AddComponent<T>();
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class F> void GameObject::VisitTree(F&& fn, bool includeInactive) {
    if (!IsAlive() || (!includeInactive && !activeSelf_)) return;
    if (!fn(this)) return;
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->VisitTree(fn, includeInactive);
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    const_cast<GameObject*>(this)->VisitTree(
        [&](GameObject* go) {
            for (auto* t : go->GetComponents<T>())
                out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    const_cast<GameObject*>(this)->VisitTree(
        [&](GameObject* go) {
            if (!found) found = go->GetComponent<T>();
            return !found;
        },
        includeInactive);
    return found;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
        if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* GameObject::FindObjectOfType(bool includeInactive) {
    for (auto* root : AllRoots())
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

} // namespace engine
