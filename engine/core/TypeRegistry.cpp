/*
 * Holds one table for component types and one for asset types, each searched by name or by C++
 * type. Registration moves a descriptor into its table, which owns it from then on; lookups hand
 * out plain pointers into that table, or null when nothing matches.
 */
#include "engine/core/TypeRegistry.h"

#include <cassert>
#include <cstdio>
#include <unordered_map>

namespace engine {
namespace {
// Function-local statics: registration runs from other files' static initialisers.
template <class T> struct Table {
    // Each descriptor has its own heap block, so the pointers in both maps and those given to
    // callers stay valid when this vector grows.
    std::vector<std::unique_ptr<T>> entries;
    std::unordered_map<std::string, T*> byName;
    std::unordered_map<std::type_index, T*> byType;
    bool Add(T type) {
        if (byName.count(type.name)) {
            std::fprintf(stderr, "type '%s' registered twice\n", type.name.c_str());
            assert(!"a type is registered once, in its own .cpp");
            return false;
        }
        auto owned = std::make_unique<T>(std::move(type));
        byName[owned->name] = owned.get();
        // emplace keeps an existing entry: a C++ type added under two names is found by either
        // name, but a search by type gives the first.
        byType.emplace(owned->type, owned.get());
        entries.push_back(std::move(owned));
        return true;
    }
    const T* Find(std::string_view name) const {
        auto it = byName.find(std::string(name));
        return it == byName.end() ? nullptr : it->second;
    }
    const T* Find(std::type_index type) const {
        auto it = byType.find(type);
        return it == byType.end() ? nullptr : it->second;
    }
};
// Separate tables let a component and an asset share a name.
Table<ComponentType>& components() {
    static Table<ComponentType> t;
    return t;
}
Table<AssetType>& assets() {
    static Table<AssetType> t;
    return t;
}
} // namespace

bool TypeRegistry::Add(ComponentType type) {
    return components().Add(std::move(type));
}
bool TypeRegistry::Add(AssetType type) {
    return assets().Add(std::move(type));
}
const ComponentType* TypeRegistry::FindComponent(std::string_view name) {
    return components().Find(name);
}
const ComponentType* TypeRegistry::FindComponent(std::type_index type) {
    return components().Find(type);
}
const AssetType* TypeRegistry::FindAsset(std::string_view name) {
    return assets().Find(name);
}
const AssetType* TypeRegistry::FindAsset(std::type_index type) {
    return assets().Find(type);
}

} // namespace engine
