#include "engine/core/internal/SceneReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/TypeRegistry.h"

#include <cassert>
#include <map>

namespace engine {
namespace {
std::map<std::string, SceneReader::ObjectKeyReader>& objectKeys() {
    static std::map<std::string, SceneReader::ObjectKeyReader> keys;
    return keys;
}

GameObject* findById(const std::vector<GameObject*>& roots, const std::string& id) {
    GameObject* found = nullptr;
    for (auto* root : roots) {
        root->VisitTree([&](GameObject* go) {
            if (!found && go->id() == id) found = go;
            return !found;
        });
        if (found) break;
    }
    return found;
}

GameObject* findByPath(const std::vector<GameObject*>& roots, const std::string& path) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto* root : roots)
        if (root->name() == first)
            return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
    return nullptr;
}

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
        Component* c = component.get();
        obj.AddComponent(std::move(component)); // dormant: no callbacks yet
        ReadContext ccx = cx.Child(cx.where() + ": " + typeName);
        ccx.fixups = cx.fixups;
        if (entry.contains("enabled")) {
            if (entry["enabled"].is_boolean())
                c->SetEnabled(entry["enabled"].get<bool>());
            else
                ccx.Problem("\"enabled\" must be true or false");
        }
        ReadFields(*type->fields, entry, type->self(c), ccx, {"type", "enabled"});
    }
}
} // namespace

void SceneReader::RegisterObjectKey(const std::string& key, ObjectKeyReader reader) {
    assert(!objectKeys().count(key) && "an object key has one reader");
    objectKeys()[key] = std::move(reader);
}

std::unique_ptr<GameObject> SceneReader::ReadObject(const Json& j, ReadContext& cx) {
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
        obj = CloneTree(*prefab->Root());
        if (!j.contains("name")) name = obj->name();
    } else {
        obj = std::make_unique<GameObject>(name);
    }
    obj->SetName(name);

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
                if (auto c = ReadObject(child, ocx)) GameObject::Attach(std::move(c), obj.get());
        } else if (auto reader = objectKeys().find(key); reader != objectKeys().end()) {
            reader->second(value, *obj, ocx);
        } else {
            ocx.Problem("unknown object key '" + key + "'");
        }
    }
    return obj;
}

void SceneReader::ResolveReferences(std::vector<ReadContext::Fixup>& fixups,
                                    const std::vector<GameObject*>& roots, ReadContext& cx) {
    for (auto& f : fixups) {
        GameObject* target = !f.path.empty() && f.path[0] == '#' ? findById(roots, f.path.substr(1))
                                                                 : findByPath(roots, f.path);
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
    std::vector<ReadContext::Fixup> fixups;
    ReadContext scx = cx.Child(cx.where());
    scx.fixups = &fixups;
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
            if (auto obj = ReadObject(o, scx)) data.roots.push_back(std::move(obj));
    }
    std::vector<GameObject*> roots;
    for (auto& r : data.roots)
        roots.push_back(r.get());
    ResolveReferences(fixups, roots, scx);
    return data;
}

std::unique_ptr<GameObject> SceneReader::ReadPrefab(const Json& object, ReadContext& cx) {
    std::vector<ReadContext::Fixup> fixups;
    ReadContext pcx = cx.Child(cx.where());
    pcx.fixups = &fixups;
    auto root = ReadObject(object, pcx);
    if (!root) return nullptr;
    ResolveReferences(fixups, {root.get()}, pcx);
    return root;
}

} // namespace engine
