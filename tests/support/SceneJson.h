#pragma once
// Reaching into a scene file's JSON by the names its objects have, for a test that rewrites part
// of a shipped scene (see GameSceneTest's content copy). A missing object or component throws:
// a test edits what the scene holds, never a silent empty value in its place.
#include "engine/core/Json.h"
#include "engine/core/Text.h"

#include <stdexcept>
#include <string>

namespace testsupport {

// An object of a scene file by its path of names from a root ("Canvas/Square/BackButton").
inline engine::Json& ObjectAt(engine::Json& scene, const std::string& path) {
    engine::Json* list = &scene["objects"];
    engine::Json* found = nullptr;
    for (const std::string& name : engine::Text::Split(path, '/')) {
        if (found) list = &found->at("children");
        found = nullptr;
        for (engine::Json& object : *list)
            if (object["name"] == name) found = &object;
        if (!found) throw std::runtime_error("no " + path + " in the scene");
    }
    return *found;
}

// The first component of the type on that object.
inline engine::Json& ComponentAt(engine::Json& scene, const std::string& path, const std::string& type) {
    for (engine::Json& component : ObjectAt(scene, path)["components"])
        if (component["type"] == type) return component;
    throw std::runtime_error("no " + type + " on " + path);
}

} // namespace testsupport
