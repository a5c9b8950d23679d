/*
 * Keeps the two built-in shaders as constants, found by exact name, and loads materials from JSON
 * content files. A load reads the text, parses it, picks the shader, then sets the floats. Text
 * that cannot be read or parsed, or is not an object, reports a problem and yields nullptr.
 */
#include "engine/ui/Material.h"

#include "engine/core/Content.h"
#include "engine/core/Json.h"

#include <unordered_map>

namespace engine {
namespace {
const Shader DEFAULT_SHADER("UI/Default");
const Shader GUIDE_HOLE_SHADER("UI/UIGuideHole");
} // namespace

const Shader* Shader::Find(const std::string& name) {
    if (name == DEFAULT_SHADER.name()) return &DEFAULT_SHADER;
    if (name == GUIDE_HOLE_SHADER.name()) return &GUIDE_HOLE_SHADER;
    return nullptr;
}

const Shader* Shader::Default() {
    return &DEFAULT_SHADER;
}

// One material is shared per path: a second load returns the same pointer, so a float set through
// one holder shows for the others. Failed loads are not cached, so the next call reads the file
// again.
std::shared_ptr<Material> Material::LoadContent(const std::string& path, ReadContext& cx) {
    static std::unordered_map<std::string, std::shared_ptr<Material>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto text = Content::ReadText(path);
    if (!text) {
        cx.Problem("missing material file '" + path + "'");
        return nullptr;
    }
    Json j;
    try {
        j = JsonUtility::Parse(*text);
    } catch (const JsonError& e) {
        cx.Problem("material '" + path + "': cannot read: " + e.what());
        return nullptr;
    }
    if (!j.is_object()) {
        cx.Problem("material '" + path + "' is not a JSON object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->path_ = path;
    m->name = path;
    if (j.contains("shader")) {
        const Shader* s = j["shader"].is_string() ? Shader::Find(j["shader"].get<std::string>()) : nullptr;
        // An unknown name or a non-string value is reported, then SetShader turns the null into
        // the default shader, so the load still succeeds.
        if (!s) cx.Problem("material '" + path + "': unknown shader");
        m->SetShader(s);
    }
    if (j.contains("floats") && j["floats"].is_object())
        for (auto it = j["floats"].begin(); it != j["floats"].end(); ++it) {
            if (it.value().is_number())
                m->SetFloat(it.key(), it.value().get<float>());
            else
                cx.Problem("material '" + path + "': float '" + it.key() + "' is not a number");
        }
    cache[path] = m;
    return m;
}

} // namespace engine
