/*
 * Loads template trees from content and deep-copies them. A load goes through the path-keyed
 * cache, the cycle and depth checks, the parser and SceneReader, and is cached only on success.
 * Copying takes two passes: the first builds objects and fresh components and maps originals to
 * copies, the second copies fields once that map is complete, so a reference may point to a part
 * created later than its holder.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeGuard.h"
#include "engine/core/TestReset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/internal/SceneReader.h"

#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {
// Entries share ownership, so a prefab handed out earlier outlives ClearCache.
std::unordered_map<std::string, std::shared_ptr<Prefab>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Prefab>> c;
    return c;
}

// The prefabs being read right now. A prefab is cached only once read, so one
// that contains itself (directly or through another) would otherwise be read without end.
std::unordered_set<std::string>& reading() {
    static std::unordered_set<std::string> paths;
    return paths;
}

// First pass: the shape of the tree and fresh components, mapping every original to its copy.
std::unique_ptr<GameObject> cloneShape(const GameObject& original, CloneContext& cx,
                                       std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto copy = std::make_unique<GameObject>(original.name());
    copy->SetId(original.id());
    copy->SetActive(original.activeSelf());
    cx.map[&original] = copy.get();
    for (auto& c : original.Components()) {
        if (!c->IsAlive()) continue;
        const Component& component = *c;
        // typeid of a reference to a polymorphic object gives its dynamic type, so the lookup
        // finds the derived component's entry.
        auto* type = TypeRegistry::FindComponent(typeid(component));
        // A component skipped here never enters pairs, which is why CloneTree can use its own
        // lookup without a null check.
        if (!type) {
            Log::Error("[Instantiate] cannot copy an unregistered component on '" + original.name() + "'");
            continue;
        }
        auto fresh = type->create();
        fresh->SetEnabled(c->enabled());
        Component* raw = copy->AddComponent(std::move(fresh));
        cx.map[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    for (GameObject* child : original.Children()) {
        if (!child->IsAlive()) continue;
        GameObject::Attach(cloneShape(*child, cx, pairs), copy.get());
    }
    return copy;
}
} // namespace

Prefab::Prefab(std::unique_ptr<GameObject> root, std::string path)
    : root_(std::move(root)), path_(std::move(path)) {
    // The root must not be null. The walk uses root_ because the parameter has already been moved
    // from.
    root_->VisitTree([this](GameObject*) {
        ++objectCount_;
        return true;
    });
}
// Defined here because unique_ptr needs the complete GameObject, which the header only
// forward-declares.
Prefab::~Prefab() = default;

std::shared_ptr<Prefab> Prefab::LoadContent(const std::string& path, ReadContext& cx) {
    if (auto it = cache().find(path); it != cache().end()) return it->second;
    if (reading().count(path)) {
        cx.Problem("prefab '" + path + "' contains itself");
        return nullptr;
    }
    // The set holds one path per read in progress, so its size is the nesting depth: with 8 being
    // read, a ninth is refused.
    if (reading().size() >= MAX_NESTING) {
        cx.Problem("prefab '" + path + "' is nested more than " + std::to_string(MAX_NESTING) +
                   " prefabs deep");
        return nullptr;
    }
    auto text = Content::ReadText(path);
    if (!text) {
        cx.Problem("missing prefab file '" + path + "'");
        return nullptr;
    }
    reading().insert(path);
    // Runs on the early returns too; a path left in the set would make its next load report a
    // cycle.
    ScopeGuard unmark([&] { reading().erase(path); });
    ReadContext pcx = cx.Child(path);
    Json j;
    try {
        j = JsonUtility::Parse(*text);
    } catch (const JsonError& e) {
        pcx.Problem(std::string("cannot read: ") + e.what());
        return nullptr;
    }
    auto root = SceneReader::ReadPrefab(j, pcx);
    if (!root) return nullptr;
    auto prefab = std::make_shared<Prefab>(std::move(root), path);
    // Failures return before this, so a later load of the same path reads the file again.
    cache()[path] = prefab;
    return prefab;
}

void Prefab::ClearCache() {
    cache().clear();
}

std::unique_ptr<GameObject> CloneTree(const GameObject& original) {
    CloneContext cx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto copy = cloneShape(original, cx, pairs);
    for (auto& [from, to] : pairs) {
        const Component& component = *from;
        auto* type = TypeRegistry::FindComponent(typeid(component));
        // The cast only satisfies self's parameter type; from is the side being read.
        CopyFields(*type->fields, type->self(const_cast<Component*>(from)), type->self(to), cx);
    }
    return copy;
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    return GameObject::Attach(CloneTree(original), parent);
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    return Instantiate(*prefab.Root(), parent);
}

namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("core.prefabs", &Prefab::ClearCache);
}

} // namespace engine
