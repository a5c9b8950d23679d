/*
 * Turns JSON asset files into shared objects and keeps them in a cache keyed by path. LoadAny
 * answers from the cache when it can and otherwise reads the file's text, while LoadFromText goes
 * straight to parsing the text it is given. Both end in Read, which picks the type from the "type"
 * field, caches the new object and then fills it. Failures are reported to the ReadContext and
 * give nullptr.
 */
#include "engine/core/Assets.h"

#include "engine/core/Content.h"
#include "engine/core/Json.h"
#include "engine/core/TestReset.h"
#include "engine/core/TypeRegistry.h"

#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<std::string, std::shared_ptr<Asset>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Asset>> c;
    return c;
}
} // namespace

std::shared_ptr<const Asset> AssetDatabase::LoadAny(const std::string& path, std::type_index expected,
                                                    ReadContext& cx) {
    if (auto it = cache().find(path); it != cache().end()) {
        const Asset& cached = *it->second;
        // The match is exact: a field that wants a base class of the cached type is refused too.
        if (std::type_index(typeid(cached)) != expected) {
            cx.Problem("asset '" + path + "' is not of the expected type");
            return nullptr;
        }
        return it->second;
    }
    auto text = Content::ReadText(path);
    if (!text) {
        cx.Problem("missing asset file '" + path + "'");
        return nullptr;
    }
    return Read(path, *text, &expected, cx);
}

std::shared_ptr<const Asset> AssetDatabase::LoadFromText(const std::string& path, const std::string& text,
                                                         ReadContext& cx) {
    // With no expected type any registered one is accepted, and the result replaces whatever was
    // cached under this path.
    return Read(path, text, nullptr, cx);
}

std::shared_ptr<const Asset> AssetDatabase::Read(const std::string& path, const std::string& text,
                                                 const std::type_index* expected, ReadContext& cx) {
    ReadContext acx = cx.Child(path);
    Json j;
    try {
        j = JsonUtility::Parse(text);
    } catch (const JsonError& e) {
        acx.Problem(std::string("cannot read: ") + e.what());
        return nullptr;
    }
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        acx.Problem("an asset file is an object with a \"type\"");
        return nullptr;
    }
    const AssetType* type = TypeRegistry::FindAsset(j["type"].get<std::string>());
    if (!type) {
        acx.Problem("unknown asset type '" + j["type"].get<std::string>() + "'");
        return nullptr;
    }
    // Checked before anything is created, so a mismatch leaves no cache entry.
    if (expected && type->type != *expected) {
        acx.Problem("is a " + type->name + ", not the asset type this field wants");
        return nullptr;
    }
    auto asset = type->create();
    asset->contentPath_ = path;
    cache()[path] = asset; // before reading, so assets that refer to each other terminate
    // Problems with single fields do not undo the load: the asset stays cached and is returned.
    ReadFields(*type->fields, j, type->self(asset.get()), acx, {"type"});
    return asset;
}

void AssetDatabase::ClearCache() {
    // Assets still held elsewhere live on, but the next load of their path builds a separate
    // object.
    cache().clear();
}

namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("core.assets", &AssetDatabase::ClearCache);
}

} // namespace engine
