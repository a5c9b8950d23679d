/*
 * Runs the component callbacks and the delayed freeing of objects. Activate calls Awake once per
 * component and then OnEnable; newly enabled components wait in a pending list for RunStarts, and
 * RunUpdates takes only those already started. Destroyed objects and components gather in a queue
 * that FlushDestroyed empties, calling OnDestroy just before the memory goes. The flush has to
 * follow the frame's starts and updates, because their lists hold raw pointers.
 */
#include "engine/core/internal/Lifecycle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <variant>

namespace engine {
namespace {
using Doomed = std::variant<GameObject*, Component*>;
std::vector<Doomed>& destroyQueue() {
    static std::vector<Doomed> q;
    return q;
}
std::vector<Component*>& updateList() {
    static std::vector<Component*> v; // reused every frame
    return v;
}
} // namespace

std::vector<Component*>& Lifecycle::PendingStarts() {
    static std::vector<Component*> pending;
    return pending;
}

bool Lifecycle::InRunningScene(const GameObject* obj) {
    return obj && obj->scene() != nullptr;
}

// onEnabled_ records that OnEnable was called, while enabled_ is only the setting, so OnEnable and
// OnDisable strictly alternate. pendingStart_ keeps a component that is switched off and on again
// from entering the list twice.
void Lifecycle::EnableComponent(Component* c) {
    if (c->onEnabled_) return;
    c->onEnabled_ = true;
    c->OnEnable();
    if (!c->started_ && !c->pendingStart_ && c->IsAlive()) {
        c->pendingStart_ = true;
        PendingStarts().push_back(c);
    }
}

void Lifecycle::DisableComponent(Component* c) {
    if (!c->onEnabled_) return;
    c->onEnabled_ = false;
    c->OnDisable();
}

void Lifecycle::Activate(GameObject* obj) {
    // Index loops: callbacks may add components or children; those handle themselves.
    size_t count = obj->components_.size();
    // count is fixed up front: if Awake on the first of two components adds a third, index 2 is
    // not visited, as AddComponent has already made its calls.
    for (size_t i = 0; i < count && i < obj->components_.size(); ++i) {
        if (!obj->activeInHierarchy()) return; // a callback deactivated or destroyed us
        Component* c = obj->components_[i].get();
        if (!c->IsAlive()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!c->IsAlive() || !obj->activeInHierarchy()) continue;
        }
        if (c->enabled_) EnableComponent(c);
    }
    auto children = obj->Children();
    for (GameObject* child : children) {
        if (!obj->activeInHierarchy()) return;
        // children is a snapshot, so a child that a callback moved elsewhere is recognised by its
        // parent_ and skipped.
        if (child->IsAlive() && child->parent_ == obj && child->activeSelf_) Activate(child);
    }
}

void Lifecycle::Deactivate(GameObject* obj) {
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (c->onEnabled_) DisableComponent(c);
        // Stops routines on disabled components as well, since StartCoroutine does not ask for
        // enabled_.
        detail::StopRoutinesOf(c);
    }
    auto children = obj->Children();
    for (GameObject* child : children)
        if (child->parent_ == obj && child->activeSelf_) Deactivate(child);
}

void Lifecycle::RunStarts() {
    auto& pending = PendingStarts();
    while (!pending.empty()) {
        // Start may enable further components, which would grow the list during the loop. They go
        // into the emptied pending list and start in the next turn of this same call.
        auto batch = std::move(pending);
        pending.clear();
        for (Component* c : batch) {
            // Entries of destroyed components stay valid until FlushDestroyed, which runs after us.
            c->pendingStart_ = false;
            // A component disabled before its turn is dropped without Start; as pendingStart_ is
            // now false, enabling it again queues it anew.
            if (!c->IsAlive() || c->started_ || !c->onEnabled_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

namespace {
// Visits the components of every active object, persistent scene first, in pre-order.
template <class F> void forEachActiveComponent(F&& fn) {
    for (Scene* s : {SceneManager::PersistentScene(), SceneManager::ActiveScene()}) {
        if (!s) continue;
        for (GameObject* root : s->RootObjects())
            root->VisitTree(
                [&](GameObject* go) {
                    for (auto& c : go->Components())
                        fn(c.get());
                    return true;
                },
                false);
    }
}
} // namespace

std::vector<Component*> Lifecycle::EnabledComponents() {
    std::vector<Component*> out;
    forEachActiveComponent([&](Component* c) {
        if (c->onEnabled_ && c->IsAlive()) out.push_back(c);
    });
    return out;
}

void Lifecycle::RunUpdates() {
    auto& list = updateList();
    list.clear();
    forEachActiveComponent([&](Component* c) {
        // A component enabled during this pass has not started, so its first Update waits until
        // RunStarts has run.
        if (c->started_ && c->onEnabled_) list.push_back(c);
    });
    // Nothing is freed before the end of the frame, so the pointers stay valid; liveness and
    // enabled state are checked again because earlier updates may change them.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->onEnabled_ && c->IsAlive()) c->Update();
    }
    list.clear();
}

void Lifecycle::QueueDestroy(GameObject* obj) {
    destroyQueue().push_back(obj);
}
void Lifecycle::QueueDestroy(Component* c) {
    destroyQueue().push_back(c);
}

void Lifecycle::NotifyDestroyed(GameObject* obj) {
    // Destroyed objects read as dead, so walk the tree directly rather than through VisitTree.
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        // A component that never had Awake gets no OnDestroy either.
        if (c->awoken_) {
            c->awoken_ = false; // once only
            c->OnDestroy();
        }
    }
    for (size_t i = 0; i < obj->children_.size(); ++i)
        NotifyDestroyed(obj->children_[i].get());
}

namespace {
// The climb begins at go itself, so an object that is queued counts as well as anything below it.
bool underQueuedObject(const GameObject* go, const std::vector<Doomed>& batch) {
    for (const GameObject* g = go; g; g = g->parent())
        for (auto& d : batch)
            if (auto* o = std::get_if<GameObject*>(&d); o && *o == g) return true;
    return false;
}
} // namespace

void Lifecycle::FlushDestroyed() {
    // Destroyed components waiting for Start must not outlive their memory in the pending list.
    auto& pending = PendingStarts();
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](Component* c) { return !c->IsAlive(); }),
                  pending.end());
    auto& queue = destroyQueue();
    while (!queue.empty()) {
        // OnDestroy may destroy more objects; these land in the emptied queue and are handled by
        // the next turn of the loop.
        auto batch = std::move(queue);
        queue.clear();
        // Components first: their objects may be freed below.
        for (auto& d : batch) {
            auto* pc = std::get_if<Component*>(&d);
            if (!pc) continue;
            Component* c = *pc;
            GameObject* owner = &c->gameObject();
            if (underQueuedObject(owner, batch)) continue; // freed with its object
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<GameObject*> tops;
        for (auto& d : batch)
            if (auto* po = std::get_if<GameObject*>(&d)) {
                GameObject* go = *po;
                // With an object and its grandchild both queued, only the object is kept: the
                // grandchild is notified in its walk and freed along with it, so its pointer is
                // not used after the free.
                if (!go->parent() || !underQueuedObject(go->parent(), batch)) tops.push_back(go);
            }
        // Every OnDestroy of the batch's objects runs before the first of them is freed, so a
        // callback can still read the others.
        for (GameObject* go : tops)
            NotifyDestroyed(go);
        for (GameObject* go : tops) {
            if (GameObject* parent = go->parent_) {
                auto& list = parent->children_;
                list.erase(std::remove_if(list.begin(), list.end(), [go](auto& p) { return p.get() == go; }),
                           list.end());
            } else if (go->scene_) {
                go->scene_->TakeRoot(go); // the returned owner frees it here
            }
        }
    }
}

// Drops the lists without callbacks or frees; the objects stay with their owners.
void Lifecycle::Reset() {
    destroyQueue().clear();
    PendingStarts().clear();
    updateList().clear();
}

} // namespace engine
