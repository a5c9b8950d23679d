#pragma once
// The registry of component and content-asset types, by name (as written in scene and asset
// files) and by C++ type. Register once per type, in its .cpp:
//   TESS_COMPONENT(GameManager)        TESS_ASSET(DialogueSO)
// It brings the field codec (FieldCodec.h) and so the JSON library: include it in .cpp files only.
#include "engine/core/FieldCodec.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class Asset;

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    const FieldTable* fields;
    void* (*self)(Component*); // the object that the field table addresses
};

struct AssetType {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<Asset>()> create;
    const FieldTable* fields;
    void* (*self)(Asset*);
};

class TypeRegistry {
public:
    static bool Add(ComponentType type);
    static bool Add(AssetType type);
    static const ComponentType* FindComponent(std::string_view name);
    static const ComponentType* FindComponent(std::type_index type);
    static const AssetType* FindAsset(std::string_view name);
    static const AssetType* FindAsset(std::type_index type);
};

template <class T> bool RegisterComponent(const char* name) {
    return TypeRegistry::Add(ComponentType{name, typeid(T), [] { return std::make_unique<T>(); },
                                           &FieldsOf<T>(),
                                           [](Component* c) -> void* { return static_cast<T*>(c); }});
}
template <class T> bool RegisterAsset(const char* name) {
    return TypeRegistry::Add(AssetType{name, typeid(T), [] { return std::make_shared<T>(); }, &FieldsOf<T>(),
                                       [](Asset* a) -> void* { return static_cast<T*>(a); }});
}

} // namespace engine

#define TESS_REG_CAT2(a, b) a##b
#define TESS_REG_CAT(a, b) TESS_REG_CAT2(a, b)
#define TESS_COMPONENT(Type)                                                                                 \
    [[maybe_unused]] static const bool TESS_REG_CAT(tessRegistered_, __COUNTER__) =                          \
        ::engine::RegisterComponent<Type>(#Type)
#define TESS_ASSET(Type)                                                                                     \
    [[maybe_unused]] static const bool TESS_REG_CAT(tessRegistered_, __COUNTER__) =                          \
        ::engine::RegisterAsset<Type>(#Type)
