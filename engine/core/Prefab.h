#pragma once
// Prefabs (template objects loaded from content/prefabs/*.json) and Instantiate, which deep-copies
// a template: names, activity, every declared field of every component, and children; references
// that point inside the template point to the matching parts of the copy.
#include "engine/core/Fields.h"

#include <memory>
#include <string>

namespace engine {

class GameObject;

class Prefab {
public:
    explicit Prefab(std::unique_ptr<GameObject> root, std::string path);
    ~Prefab();
    GameObject* Root() const { return root_.get(); }
    const std::string& ContentPath() const { return path_; }
    // Objects in the tree, the root included: what one copy adds to a scene.
    size_t ObjectCount() const { return objectCount_; }
    // Prefabs read while reading a prefab (by a "prefab" key or a field), read while reading
    // those, and so on: shipped content goes two deep, and every level may nest objects as deep
    // as one file allows, so a chain of many files would overflow the stack.
    static constexpr size_t MAX_NESTING = 8;
    static std::shared_ptr<Prefab> LoadContent(const std::string& path, ReadContext& cx);
    static void ClearCache();

private:
    std::unique_ptr<GameObject> root_; // dormant: never in a scene, gets no callbacks
    std::string path_;
    size_t objectCount_ = 0;
};

// The copy becomes the last child of parent (or a root of the active scene) and, when active in a
// running scene, gets its creation callbacks at once.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
// A dormant copy that nothing owns yet (used for prefab instances inside scene files).
std::unique_ptr<GameObject> CloneTree(const GameObject& original);

} // namespace engine
