#pragma once
// Builds object trees from scene and prefab JSON. The format is terse and written by hand:
//
//   { "name": "LevelSelectionScene",
//     "objects": [ { "name": "GameManager", "active": true, "id": "gm",
//                    "components": [ { "type": "GameManager" },
//                                    { "type": "VolcengineTtsManager", "enabled": true,
//                                      "_apiKey": { "env": "TESSARYN_TTS_API_KEY" } } ],
//                    "children": [ ... ] },
//                  { "prefab": "prefabs/Toast.json", "name": "Toast" } ] }
//
// Component fields are those the type declares (see Fields.h); references are object paths from
// the root ("Canvas/Panel/Button") or "#id". Engine modules may claim extra object keys (the UI
// toolkit's "rect").
//
// A scene or prefab expands to at most MAX_OBJECTS objects, prefab instances included: a few files
// that name each other many times would otherwise expand to millions.
#include "engine/core/FieldCodec.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class SceneReader {
public:
    // Shipped scenes hold about 60 objects with their prefabs; a hundred times more still loads.
    static constexpr size_t MAX_OBJECTS = 10000;

    struct SceneData {
        std::string name;
        std::vector<std::unique_ptr<GameObject>> roots;
    };
    // Dormant trees (no callbacks have run); nullopt when the text is not a scene.
    static std::optional<SceneData> ReadScene(const std::string& text, const std::string& fallbackName,
                                              ReadContext& cx);
    // One object (a prefab's root), references resolved inside it.
    static std::unique_ptr<GameObject> ReadPrefab(const Json& object, ReadContext& cx);

    using ObjectKeyReader = std::function<void(const Json& value, GameObject& object, ReadContext& cx)>;
    static void RegisterObjectKey(const std::string& key, ObjectKeyReader reader);

private:
    struct Budget; // objects still allowed in the tree being read
    static std::unique_ptr<GameObject> ReadObject(const Json& object, ReadContext& cx, Budget& budget);
    static void ResolveReferences(std::vector<ReadContext::Fixup>& fixups,
                                  const std::vector<GameObject*>& roots, ReadContext& cx);
};

} // namespace engine
