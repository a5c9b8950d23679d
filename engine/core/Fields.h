#pragma once
// Editor-set fields, declared. Each record, component and asset type lists its fields once, last
// in the class:
//
//   struct LevelSaveData { int id = 0; bool completed = false; bool unlocked = false;
//                          TESS_FIELDS(LevelSaveData, id, completed, unlocked) };
//
// The JSON name of a field is its member name; its default is the member's initialiser. That one
// declaration serves loading scenes and assets, the JSON record mapper, cloning (Instantiate) and
// content validation. Which member types are supported, and how each is read, is in FieldCodec.h.
//
// The rule for new code, so that the JSON library stays out of headers:
//   - in a .h: include this header (and engine/core/Assets.h for an asset's base class) and write
//     TESS_FIELDS / TESS_FIELDS_INHERIT. Never include FieldCodec.h, Json.h or TypeRegistry.h in
//     a header.
//   - in the .cpp that registers the type (TESS_COMPONENT, TESS_ASSET): include
//     engine/core/TypeRegistry.h, which brings the codec; in a .cpp that maps records to or from
//     JSON text: include engine/core/Json.h. Both instantiate the field list there.
//   - a type whose JSON form is not an object of fields: a struct of floats specialises
//     FloatArrayField (below); anything else (a click event is an array of calls) declares its
//     FieldCodec<T> specialisation in its header, with Read/Write/Copy defined in its .cpp.
//   - a header that declares LoadContent(path, ReadContext&) needs no more than this file; its
//     .cpp includes engine/core/ReadContext.h.
// The build holds to it: tess_light_headers (tests/CMakeLists.txt) includes every engine and game
// header and fails when one of them brings nlohmann/json.hpp.
//
// TESS_FIELDS expands to a member template whose body (one FieldList::Add per field) is compiled
// only where a field list is built, which is why a header needs no more than this file.
#include "engine/core/internal/FieldsForEach.h"

#include <nlohmann/json_fwd.hpp>
#include <type_traits>

namespace engine {

using Json = nlohmann::ordered_json;

class ReadContext;   // engine/core/ReadContext.h
struct CloneContext; // engine/core/FieldCodec.h
template <class T> class FieldList;
template <class T, class = void>
struct FieldCodec; // Read(json, value, cx) / Write(value) / Copy(from, to, cx)

// Enums by name: specialise next to the enum with DEFINED = true and a static array NAMES of
// {value, "Name"} pairs.
template <class E> struct EnumNames { static constexpr bool DEFINED = false; };

// A plain struct of N floats written as an array ([left, bottom, right, top]): specialise next to
// the type, template <> struct FloatArrayField<SpriteBorder> : std::integral_constant<int, 4> {};
template <class T> struct FloatArrayField : std::integral_constant<int, 0> {};

} // namespace engine

#define TESS_FIELDS_CAT2(a, b) a##b
#define TESS_FIELDS_CAT(a, b) TESS_FIELDS_CAT2(a, b)
#define TESS_FIELDS_N(...)                                                                                   \
    TESS_FIELDS_N_(__VA_ARGS__, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22,  \
                   21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define TESS_FIELDS_N_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                       _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36,  \
                       _37, _38, _39, _40, N, ...)                                                           \
    N

// Declares the fields of a record, component or asset type, in declaration order.
// Put it last in the class: it opens a public section. The requires clause keeps a derived class
// without a TESS_FIELDS of its own from being taken for its base: it has no fields.
#define TESS_FIELDS(Type, ...)                                                                               \
public:                                                                                                      \
    template <class Self>                                                                                    \
    requires std::is_same_v<Self, Type>                                                                      \
    static void DescribeFields(::engine::FieldList<Self>& f) {                                               \
        TESS_FIELDS_CAT(TESS_FE_, TESS_FIELDS_N(__VA_ARGS__))(__VA_ARGS__)                                   \
    }

// The same, for a type whose described base's fields come first.
#define TESS_FIELDS_INHERIT(Type, Base, ...)                                                                 \
public:                                                                                                      \
    template <class Self>                                                                                    \
    requires std::is_same_v<Self, Type>                                                                      \
    static void DescribeFields(::engine::FieldList<Self>& f) {                                               \
        f.template Inherit<Base>();                                                                          \
        __VA_OPT__(TESS_FIELDS_CAT(TESS_FE_, TESS_FIELDS_N(__VA_ARGS__))(__VA_ARGS__))                       \
    }
