// GameObject's ownership, activity and destruction, and the Component members that need the
// object. Callbacks follow a change of activity in the hierarchy, and only in a running scene: a
// dormant tree (a prefab's copy not yet attached) gets its callbacks when it is attached.
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/internal/Lifecycle.h"

#include <algorithm>
#include <cassert>

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    MarkDead();
    // Children first, then components, so a component's destructor never sees freed children.
    children_.clear();
    components_.clear();
}

// No callbacks here: a new object has no components yet, and AddComponent creates each one as it
// comes. Attach, below, brings components that have not been created.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* obj = owned.get();
    if (parent) {
        owned->parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene* scene = SceneManager::ActiveScene();
        if (!scene) scene = SceneManager::CreateEmptyScene("Untitled");
        scene->AddRoot(std::move(owned));
    }
    return obj;
}

GameObject* GameObject::Attach(std::unique_ptr<GameObject> tree, GameObject* parent) {
    GameObject* obj = tree.get();
    if (parent) {
        tree->parent_ = parent;
        parent->children_.push_back(std::move(tree));
    } else {
        Scene* scene = SceneManager::ActiveScene();
        if (!scene) scene = SceneManager::CreateEmptyScene("Untitled");
        scene->AddRoot(std::move(tree));
    }
    // The tree must be linked first, since both tests climb the parent chain to find the scene and
    // the activity.
    if (Lifecycle::InRunningScene(obj) && obj->activeInHierarchy()) Lifecycle::Activate(obj);
    return obj;
}

// An object queued for destruction counts as inactive at once, though it is freed at the end of
// the frame.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go; go = go->parent_)
        if (!go->activeSelf_ || go->destroyQueued_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || destroyQueued_) return;
    // Under an inactive parent the flag changes and nothing runs: compare the hierarchy's view.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (!Lifecycle::InRunningScene(this)) return;
    if (!was && now)
        Lifecycle::Activate(this);
    else if (was && !now)
        Lifecycle::Deactivate(this);
}

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->scene_;
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        out.push_back(c.get());
    return out;
}

// A root's siblings are its scene's roots. An object nothing owns has none: its own children stand
// in for the list, where it is never found, and its index is 0.
int GameObject::SiblingIndex() const {
    // An object without parent or scene has no sibling list; its own children_ stands in, where it
    // is not found, so the answer is 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
    if (it == list->end()) return;
    // Any index lands in the list: SetAsLastSibling relies on a large one meaning the end.
    auto self = std::move(*it);
    list->erase(it);
    // The index counts positions after this object is taken out. Among A B C D, moving A to 2
    // gives B C A D; a negative index becomes 0 and 1 << 30 is cut to 3, the end.
    size_t at = std::clamp<size_t>(index < 0 ? 0 : static_cast<size_t>(index), 0, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

// The walk starts at this object, so it counts as a child of itself; SetParent relies on that to
// refuse an object as its own parent.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* go = this; go; go = go->parent_)
        if (go == ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* newParent) {
    // Already there: a child of newParent, or (nullptr) a root of a scene.
    if (newParent == parent_ && (newParent || scene_)) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("[GameObject] cannot parent '" + name_ + "' under its own descendant");
        assert(!"an object is never parented under its own descendant");
        return;
    }
    // Activity before and after the move decides the callbacks: a move from an inactive parent to
    // an active one enables the subtree, and the other way round disables it.
    bool wasRunning = Lifecycle::InRunningScene(this);
    bool was = wasRunning && activeInHierarchy();
    Scene* oldScene = scene();

    // Ownership leaves the old list (the parent's children or the scene's roots) for the new one.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        self = std::move(*it);
        list.erase(it);
    } else if (scene_) {
        self = scene_->TakeRoot(this);
    } else {
        Log::Error("[GameObject] cannot reparent an object that nothing owns");
        assert(!"only an object in a scene or under a parent is reparented");
        return;
    }
    parent_ = nullptr;
    scene_ = nullptr;
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else {
        // A root stays in the scene it was in (the persistent one, say), not the active one.
        (oldScene ? oldScene : SceneManager::ActiveScene())->AddRoot(std::move(self));
    }

    bool now = Lifecycle::InRunningScene(this) && activeInHierarchy();
    if (!was && now)
        Lifecycle::Activate(this);
    else if (was && !now)
        Lifecycle::Deactivate(this);
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue; // a leading, doubled or trailing slash
        // A destroyed child is still in the list until the end of the frame; it is not found.
        const GameObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->IsAlive() && c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* go = parent_; go; go = go->parent_)
        path = go->name_ + "/" + path;
    return path;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    // Created at once in a running, active object. Awake may destroy the component or deactivate
    // the object, so OnEnable checks again.
    if (Lifecycle::InRunningScene(this) && activeInHierarchy()) {
        // Set before the call, so an Activate triggered from inside Awake does not call Awake a
        // second time. On an inactive object the flag stays false and Activate calls Awake later.
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed or disabled the component or deactivated its object, so all
        // three are checked again.
        if (c->IsAlive() && c->enabled_ && activeInHierarchy()) Lifecycle::EnableComponent(c);
    }
    return c;
}

void GameObject::DontDestroyOnLoad() {
    if (parent_) {
        Log::Warning("[GameObject] DontDestroyOnLoad only moves root objects; '" + name_ +
                     "' stays with its parent");
        return;
    }
    Scene* persistent = SceneManager::PersistentScene();
    if (scene_ == persistent || !scene_) return;
    auto self = scene_->TakeRoot(this);
    persistent->AddRoot(std::move(self));
}

// Every Ref to the tree reads as empty from now on, and no routine of it resumes again, though
// the objects are freed only at the end of the frame.
void GameObject::MarkTreeDead(GameObject* object) {
    for (auto& c : object->components_) {
        detail::StopRoutinesOf(c.get());
        c->MarkDead();
    }
    object->MarkDead();
    for (auto& child : object->children_)
        MarkTreeDead(child.get());
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->destroyQueued_ || !object->IsAlive()) return;
    // OnDisable runs while the components still count as alive, then the tree dies. A dormant
    // tree is not queued: whoever holds it frees it.
    bool running = Lifecycle::InRunningScene(object);
    // Must be read before destroyQueued_ is set, because that flag alone makes activeInHierarchy
    // false and OnDisable would then be missed.
    bool was = running && object->activeInHierarchy();
    object->destroyQueued_ = true;
    // Runs before the tree is marked dead, so components still read as alive in OnDisable.
    if (was) Lifecycle::Deactivate(object);
    MarkTreeDead(object);
    // Outside a scene nothing is queued, and the memory stays with whoever owns the tree.
    if (running) Lifecycle::QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component || component->destroyQueued_ || !component->IsAlive()) return;
    // Set before OnDisable can run, so a second Destroy from that callback returns at once.
    component->destroyQueued_ = true;
    if (component->onEnabled_) Lifecycle::DisableComponent(component);
    detail::StopRoutinesOf(component);
    component->MarkDead();
    if (Lifecycle::InRunningScene(&component->gameObject())) Lifecycle::QueueDestroy(component);
}

std::vector<GameObject*> GameObject::AllRoots() {
    std::vector<GameObject*> roots;
    // The active scene comes first, so its objects win when both scenes hold the same name.
    for (Scene* s : {SceneManager::ActiveScene(), SceneManager::PersistentScene()})
        if (s)
            for (auto& r : s->roots_)
                if (r->IsAlive()) roots.push_back(r.get());
    return roots;
}

GameObject* GameObject::FindByPath(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (auto* root : AllRoots()) {
        // Roots may share a name: the rest of the path decides between them.
        if (root->name_ != rootName) continue;
        if (slash == std::string_view::npos) return root;
        // A failed search goes on to the next root of the same name, so a path is found under the
        // second "Canvas" if the first lacks it.
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindByName(std::string_view name) {
    GameObject* found = nullptr;
    for (auto* root : AllRoots()) {
        root->VisitTree(
            [&](GameObject* go) {
                // Returning false skips only the subtree, and siblings are still visited; the test
                // on found keeps the first match.
                if (!found && go->name_ == name) found = go;
                return !found;
            },
            false);
        if (found) return found;
    }
    return nullptr;
}

// ---- Component members that need the object ----

const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The new value is already stored, so on an inactive object Activate picks it up later.
    if (!IsAlive() || !Lifecycle::InRunningScene(gameObject_) || !gameObject_->activeInHierarchy()) return;
    if (enabled)
        Lifecycle::EnableComponent(this);
    else
        Lifecycle::DisableComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return IsAlive() && enabled_ && gameObject_->activeInHierarchy();
}

Coroutine Component::StartCoroutine(Routine routine) {
    // A routine of an inactive object would never be resumed.
    if (!IsAlive() || !gameObject_->activeInHierarchy()) {
        Log::Warning("[Routine] cannot start a routine on inactive '" + name() + "'");
        return {};
    }
    return detail::StartRoutine(this, std::move(routine));
}

void Component::StopAllCoroutines() {
    detail::StopRoutinesOf(this);
}

DelayedCall Component::CallLater(float seconds, std::function<void()> fn) const {
    return DelayedCall::After(seconds, std::move(fn), this);
}

std::string Component::TypeName() const {
    // typeid on *this gives the most derived class; an unregistered one yields an empty name.
    auto* type = TypeRegistry::FindComponent(typeid(*this));
    return type ? type->name : std::string();
}

} // namespace engine
