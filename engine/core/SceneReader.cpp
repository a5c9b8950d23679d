#include "engine/core/internal/SceneReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/TypeRegistry.h"

#include <cassert>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>

namespace engine {

// The objects a read has made. Once one more would pass the cap, nothing more is read, and the
// one problem line says what reached it.
struct SceneReader::Budget {
    size_t objects = 0;
    bool spent = false;

    bool Take(size_t n, ReadContext& cx, const std::string& what) {
        if (objects + n > MAX_OBJECTS) {
            cx.Problem(what + " past " + std::to_string(MAX_OBJECTS) +
                       " objects; the objects from here on are left out");
            spent = true;
            return false;
        }
        objects += n;
        return true;
    }
};

namespace {
// Object keys claimed by engine modules (the UI toolkit's "rect"), registered at start-up.
std::map<std::string, SceneReader::ObjectKeyReader>& objectKeys() {
    static std::map<std::string, SceneReader::ObjectKeyReader> keys;
    return keys;
}

// Reference targets in trees that were just read, found as a walk of the trees ("#id": the first
// object with that id, in the order of the file) and GameObject::Find (the first child of each
// name) would find them. The maps are built once per read: a read with thousands of references
// that walked the trees for each one took time in proportion to the product.
class Targets {
public:
    explicit Targets(const std::vector<GameObject*>& roots) {
        for (auto* root : roots) {
            rootByName_.emplace(root->name(), root);
            root->VisitTree([&](GameObject* go) {
                byId_.emplace(go->id(), go);
                for (size_t i = 0; i < go->ChildCount(); ++i)
                    if (GameObject* child = go->GetChild(i); child->IsAlive())
                        childByName_.emplace(Child{go, child->name()}, child);
                return true;
            });
        }
    }

    GameObject* Find(std::string_view path) const {
        if (!path.empty() && path[0] == '#') return Lookup(byId_, path.substr(1));
        // The first part names a root; empty parts after it are skipped, as Find does.
        const size_t slash = path.find('/');
        GameObject* at = Lookup(rootByName_, path.substr(0, slash));
        if (!at || slash == std::string_view::npos) return at;
        path.remove_prefix(slash + 1);
        while (at && !path.empty()) {
            const size_t next = path.find('/');
            const std::string_view part = path.substr(0, next);
            path = next == std::string_view::npos ? std::string_view() : path.substr(next + 1);
            if (!part.empty()) at = Lookup(childByName_, Child{at, part});
        }
        return at;
    }

private:
    struct Child {
        const GameObject* parent;
        std::string_view name; // the object's own name, which outlives the read
        bool operator==(const Child&) const = default;
    };
    struct ChildHash {
        size_t operator()(const Child& c) const {
            return std::hash<const void*>()(c.parent) * 31 + std::hash<std::string_view>()(c.name);
        }
    };
    template <class Map, class Key> static GameObject* Lookup(const Map& map, const Key& key) {
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second;
    }

    // emplace keeps the first of each key, which is the one a walk in file order meets first.
    std::unordered_map<std::string_view, GameObject*> rootByName_;
    std::unordered_map<std::string_view, GameObject*> byId_;
    std::unordered_map<Child, GameObject*, ChildHash> childByName_;
};

void readComponents(const Json& list, GameObject& obj, ReadContext& cx) {
    if (!list.is_array()) {
        cx.Problem("\"components\" must be an array");
        return;
    }
    for (auto& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            cx.Problem("a component is an object with a \"type\"");
            continue;
        }
        std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = TypeRegistry::FindComponent(typeName);
        if (!type) {
            cx.Problem("unknown component type '" + typeName + "'");
            continue;
        }
        auto component = type->create();
        // The raw pointer stays usable after the move below, because the object then owns the
        // component.
        Component* c = component.get();
        obj.AddComponent(std::move(component)); // dormant: no callbacks yet
        ReadContext ccx = cx.Child(cx.where() + ": " + typeName);
        // Fields of the component must add their references to the same list as the rest of the
        // tree, since only that list is resolved at the end.
        ccx.fixups = cx.fixups;
        if (entry.contains("enabled")) {
            if (entry["enabled"].is_boolean())
                c->SetEnabled(entry["enabled"].get<bool>());
            else
                ccx.Problem("\"enabled\" must be true or false");
        }
        // Every other key is a field the type declares; references among them wait in the fixups.
        ReadFields(*type->fields, entry, type->self(c), ccx, {"type", "enabled"});
    }
}
} // namespace

void SceneReader::RegisterObjectKey(const std::string& key, ObjectKeyReader reader) {
    assert(!objectKeys().count(key) && "an object key has one reader");
    objectKeys()[key] = std::move(reader);
}

// One object and its children. A "prefab" key makes the object a copy of that prefab's tree,
// which the object's own keys then amend (its name, activity, more components and children).
std::unique_ptr<GameObject> SceneReader::ReadObject(const Json& j, ReadContext& cx, Budget& budget) {
    if (budget.spent) return nullptr;
    if (!j.is_object()) {
        cx.Problem("an object must be a JSON object");
        return nullptr;
    }
    std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    ReadContext ocx = cx.Child(cx.where() + "/" + name);
    ocx.fixups = cx.fixups;

    std::unique_ptr<GameObject> obj;
    if (j.contains("prefab")) {
        std::shared_ptr<Prefab> prefab;
        if (j["prefab"].is_string())
            prefab = Prefab::LoadContent(j["prefab"].get<std::string>(), ocx);
        else
            ocx.Problem("\"prefab\" must be a content path");
        if (!prefab) return nullptr;
        if (!budget.Take(prefab->ObjectCount(), ocx,
                         "prefab '" + prefab->ContentPath() + "' would expand this"))
            return nullptr;
        obj = CloneTree(*prefab->Root());
        if (!j.contains("name")) name = obj->name();
    } else {
        if (!budget.Take(1, ocx, "one more object would take this")) return nullptr;
        obj = std::make_unique<GameObject>(name);
    }
    obj->SetName(name);

    // Keys in file order, so problems are reported in the order a reader of the file meets them.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        if (key == "name" || key == "prefab") {
            continue;
        } else if (key == "active") {
            if (value.is_boolean())
                obj->SetActive(value.get<bool>());
            else
                ocx.Problem("\"active\" must be true or false");
        } else if (key == "id") {
            if (value.is_string())
                obj->SetId(value.get<std::string>());
            else
                ocx.Problem("\"id\" must be a text");
        } else if (key == "components") {
            readComponents(value, *obj, ocx);
        } else if (key == "children") {
            if (!value.is_array()) {
                ocx.Problem("\"children\" must be an array");
                continue;
            }
            for (auto& child : value)
                if (auto c = ReadObject(child, ocx, budget)) GameObject::Attach(std::move(c), obj.get());
        } else if (auto reader = objectKeys().find(key); reader != objectKeys().end()) {
            reader->second(value, *obj, ocx);
        } else {
            ocx.Problem("unknown object key '" + key + "'");
        }
    }
    return obj;
}

// References are resolved once the whole tree exists, since they may point forward in the file.
void SceneReader::ResolveReferences(std::vector<ReadContext::Fixup>& fixups,
                                    const std::vector<GameObject*>& roots, ReadContext& cx) {
    if (fixups.empty()) return;
    const Targets targets(roots);
    for (auto& f : fixups) {
        GameObject* target = targets.Find(f.path);
        ReadContext fcx = cx.Child(f.where);
        if (!target)
            fcx.Problem("unresolved reference '" + f.path + "'");
        else if (!f.assign(target))
            fcx.Problem("'" + f.path + "' lacks the component this field wants");
    }
    fixups.clear();
}

std::optional<SceneReader::SceneData>
SceneReader::ReadScene(const std::string& text, const std::string& fallbackName, ReadContext& cx) {
    Json j;
    try {
        j = JsonUtility::Parse(text);
    } catch (const JsonError& e) {
        cx.Problem(std::string("cannot read: ") + e.what());
        return std::nullopt;
    }
    if (!j.is_object()) {
        cx.Problem("a scene is a JSON object");
        return std::nullopt;
    }
    SceneData data;
    data.name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : fallbackName;
    // One list of references for the whole scene: a field may name an object in another root.
    std::vector<ReadContext::Fixup> fixups;
    ReadContext scx = cx.Child(cx.where());
    scx.fixups = &fixups;
    Budget budget;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "name") continue;
        if (it.key() != "objects") {
            scx.Problem("unknown scene key '" + it.key() + "'");
            continue;
        }
        if (!it.value().is_array()) {
            scx.Problem("\"objects\" must be an array");
            continue;
        }
        for (auto& o : it.value())
            if (auto obj = ReadObject(o, scx, budget)) data.roots.push_back(std::move(obj));
    }
    std::vector<GameObject*> roots;
    for (auto& r : data.roots)
        roots.push_back(r.get());
    ResolveReferences(fixups, roots, scx);
    return data;
}

// A prefab's references stay inside it: they resolve against its own root, before it is cached.
std::unique_ptr<GameObject> SceneReader::ReadPrefab(const Json& object, ReadContext& cx) {
    std::vector<ReadContext::Fixup> fixups;
    ReadContext pcx = cx.Child(cx.where());
    pcx.fixups = &fixups;
    Budget budget;
    auto root = ReadObject(object, pcx, budget);
    if (!root) return nullptr;
    ResolveReferences(fixups, {root.get()}, pcx);
    return root;
}

} // namespace engine
