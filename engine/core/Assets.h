#pragma once
// Content assets: read-only records loaded from JSON files under content/ ({"type": "Name", ...}),
// shared by every user and cached by path. A field of type std::shared_ptr<const T> whose value
// is a content path loads the asset (the codec is in FieldCodec.h).
#include "engine/core/Fields.h"
#include "engine/core/ReadContext.h"

#include <memory>
#include <string>
#include <typeindex>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& ContentPath() const { return contentPath_; }

private:
    friend class AssetDatabase;
    std::string contentPath_;
};

class AssetDatabase {
public:
    // The asset at the content path, or nullptr (reported to cx) when it is missing or of
    // another type. Cached: every caller shares one instance.
    template <class T> static std::shared_ptr<const T> Load(const std::string& path, ReadContext& cx) {
        return std::dynamic_pointer_cast<const T>(LoadAny(path, typeid(T), cx));
    }
    template <class T> static std::shared_ptr<const T> Load(const std::string& path) {
        ReadContext cx(path);
        return Load<T>(path, cx);
    }
    static std::shared_ptr<const Asset> LoadAny(const std::string& path, std::type_index expected,
                                                ReadContext& cx);
    // Reads text as the file at path would be read, of whichever registered type it names, and
    // caches the asset under path; nullptr (reported to cx) when it is not an asset.
    static std::shared_ptr<const Asset> LoadFromText(const std::string& path, const std::string& text,
                                                     ReadContext& cx);
    static void ClearCache();

private:
    // expected: the type the caller wants, or null for any.
    static std::shared_ptr<const Asset> Read(const std::string& path, const std::string& text,
                                             const std::type_index* expected, ReadContext& cx);
};

} // namespace engine
