/*
 * Turns each member pointer that a type passes to FieldList::Add into three type-erased closures
 * (read, write, copy), with the codec picked at compile time from the member's type. FieldsOf
 * builds a type's table on first use, and ReadFields, WriteFields and CopyFields walk it. Nested
 * records and vectors recurse through the same codecs, passing down the ReadContext that carries
 * the place text and the shared problem list. A reference to a scene object cannot be resolved
 * while reading, so its codec queues a fixup holding the field's address. That object must
 * therefore stay where it is until the fixups have run.
 */
#pragma once
// The field codec: how each declared field (see Fields.h) is read from JSON, written back and
// copied when cloning. Include it only in .cpp files (TypeRegistry.h and Json.h bring it); a
// header that includes it puts the whole JSON library into everything that includes that header.
//
// Supported member types: bool, integers, floats, std::string (which may also be written
// {"env": "NAME"} to take an environment variable, empty when unset), enums (as integers, or by
// name where EnumNames<E> is specialised), Vector2/Vector3/Color (as arrays), std::vector of any
// of these, nested described records, Ref<T> to scene objects ("Path/To/Obj" from the scene root,
// or "#id"), std::shared_ptr<T> to content (T::LoadContent(path, cx)) and std::shared_ptr<const T>
// to content assets (AssetDatabase).
//
// A value of the wrong JSON type, or a number out of the field's range, leaves the field at its
// default and is reported to the ReadContext (a warning in content, silent in JsonUtility).
#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ReadContext.h"

#include <cassert>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

// Maps originals to their copies while cloning, so references inside a clone point into it.
struct CloneContext {
    // Must hold the original/copy pairs before any fields are copied: Map is consulted at the
    // moment a reference is copied, so a target entered later would leave that reference on the
    // original.
    std::unordered_map<const Object*, Object*> map;
    // An object outside the cloned tree is not in the map and comes back unchanged, so a clone
    // keeps pointing at the same outside objects as its source.
    Object* Map(Object* original) const {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

struct FieldInfo;
namespace detail {
// Whether no two fields share a name (a second one of a name would never be read).
bool NamesAreUnique(const std::vector<FieldInfo>& fields);
Json FloatToJson(float v);
std::string TypeNameOf(const Json& j);
// Sets ok only when j is an object whose single key is "env" with a string value. An unset
// variable still gives ok with an empty result, which lets the caller tell it from a malformed
// object.
std::string ReadEnvString(const Json& j, bool& ok);
} // namespace detail

// Satisfied when T::DescribeFields accepts a FieldList<T>&. A class that merely inherits a
// DescribeFields taking FieldList<Base>& does not match, because the two list types are unrelated;
// it needs its own, which can call Inherit<Base>.
template <class T>
concept Described = requires(FieldList<T>& f) {
    T::DescribeFields(f);
};
template <class T>
concept ContentLoadable = requires(const std::string& path, ReadContext& cx) {
    { T::LoadContent(path, cx) } -> std::convertible_to<std::shared_ptr<T>>;
};

// The void pointers must address an object of exactly the type whose table this entry belongs to.
// The closures cast them back with static_cast, so a pointer to a base or derived part passed by
// mistake is not detected.
struct FieldInfo {
    std::string name;
    std::function<void(const Json&, void*, ReadContext&)> read;
    std::function<Json(const void*)> write;
    std::function<void(const void*, void*, CloneContext&)> copy;
};
using FieldTable = std::vector<FieldInfo>;

template <class T> class FieldList {
public:
    // The closures capture the member pointer rather than an object, so one table serves every
    // instance of T. Returning *this lets calls be chained.
    template <class M> FieldList& Add(const char* name, M T::*member) {
        fields_.push_back(FieldInfo{
            name,
            [member, name = std::string(name)](const Json& j, void* obj, ReadContext& cx) {
                // Places grow by nesting: for content read as "a.json", element 2 of its field
                // items reports its field name as "a.json.items[2].name".
                ReadContext inner = cx.Child(cx.where() + "." + name);
                // Child clears fixups, so they are handed on by hand; without this a Ref field
                // would be refused even in a scene.
                inner.fixups = cx.fixups;
                FieldCodec<M>::Read(j, static_cast<T*>(obj)->*member, inner);
            },
            [member](const void* obj) { return FieldCodec<M>::Write(static_cast<const T*>(obj)->*member); },
            [member](const void* from, void* to, CloneContext& cx) {
                FieldCodec<M>::Copy(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, cx);
            }});
        return *this;
    }
    // Takes over the fields of a described base class, before this type's own.
    template <class Base> FieldList& Inherit() {
        // Base's closures expect a Base pointer, and a base part need not start at the same
        // address as the whole object. Each wrapper below therefore casts to T first and then to
        // Base, letting the compiler adjust the address.
        static_assert(std::is_base_of_v<Base, T>);
        FieldList<Base> base;
        Base::DescribeFields(base);
        for (auto& f : base.Fields()) {
            fields_.push_back(FieldInfo{f.name,
                                        [r = f.read](const Json& j, void* obj, ReadContext& cx) {
                                            r(j, static_cast<Base*>(static_cast<T*>(obj)), cx);
                                        },
                                        [w = f.write](const void* obj) {
                                            return w(static_cast<const Base*>(static_cast<const T*>(obj)));
                                        },
                                        [c = f.copy](const void* from, void* to, CloneContext& cx) {
                                            c(static_cast<const Base*>(static_cast<const T*>(from)),
                                              static_cast<Base*>(static_cast<T*>(to)), cx);
                                        }});
        }
        return *this;
    }
    // Returned as a mutable reference so that FieldsOf can move the finished table out of the
    // temporary list.
    FieldTable& Fields() { return fields_; }

private:
    FieldTable fields_;
};

template <class T> const FieldTable& FieldsOf() {
    // Built once, on the first call for T, and kept for the rest of the program, so the returned
    // reference stays valid. A type that is not Described gets an empty table.
    static const FieldTable table = [] {
        FieldList<T> list;
        if constexpr (Described<T>) T::DescribeFields(list);
        // Catches a derived type that lists a name its base already added through Inherit. The
        // check vanishes where NDEBUG is defined.
        assert(detail::NamesAreUnique(list.Fields()) && "a field is listed once, with its base's fields");
        return std::move(list.Fields());
    }();
    return table;
}

// Reads the keys of a JSON object into the fields; unknown keys are problems unless listed in skip.
void ReadFields(const FieldTable& fields, const Json& object, void* target, ReadContext& cx,
                std::initializer_list<std::string_view> skip = {});
Json WriteFields(const FieldTable& fields, const void* source);
// Both pointers must be of the table's type, and to must already be constructed: the copiers
// assign to its members.
void CopyFields(const FieldTable& fields, const void* from, void* to, CloneContext& cx);

// ---- codecs ----

template <> struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, ReadContext& cx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (!j.is_null())
            cx.Problem("expected true or false, got " + detail::TypeNameOf(j));
    }
    static Json Write(bool v) { return v; }
    static void Copy(bool from, bool& to, CloneContext&) { to = from; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, ReadContext& cx) {
        if (j.is_null()) return;
        // The JSON library keeps unsigned and signed integers apart, and each is compared in its
        // own widest type so that nothing wraps before the check. For an 8-bit unsigned field, 300
        // fails against 255 and -1 fails std::in_range; both fall through to the range problem and
        // leave v alone.
        if (j.is_number_integer() || j.is_number_unsigned()) {
            if (j.is_number_unsigned()) {
                auto u = j.get<unsigned long long>();
                if (u <= static_cast<unsigned long long>(std::numeric_limits<T>::max())) {
                    v = static_cast<T>(u);
                    return;
                }
            } else {
                auto s = j.get<long long>();
                if (std::in_range<T>(s)) {
                    v = static_cast<T>(s);
                    return;
                }
            }
            cx.Problem("number out of range");
            return;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Range first: converting a double beyond long long (1e300 in a reply) is undefined.
            constexpr double LIMIT = 9223372036854775808.0; // 2^63
            // Accepts a number written with a fraction or exponent if it is whole: 3.0 and 1e3
            // pass, while 3.5 fails because it truncates to 3. The upper bound is exclusive since
            // 2^63 itself does not fit long long, whereas -2^63 does.
            if (d >= -LIMIT && d < LIMIT && d == static_cast<double>(static_cast<long long>(d)) &&
                std::in_range<T>(static_cast<long long>(d))) {
                v = static_cast<T>(d);
                return;
            }
            cx.Problem("expected a whole number");
            return;
        }
        cx.Problem("expected a number, got " + detail::TypeNameOf(j));
    }
    static Json Write(T v) { return v; }
    static void Copy(T from, T& to, CloneContext&) { to = from; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, ReadContext& cx) {
        if (j.is_number())
            v = static_cast<T>(j.get<double>());
        else if (!j.is_null())
            cx.Problem("expected a number, got " + detail::TypeNameOf(j));
    }
    static Json Write(T v) {
        // Widening a float straight to double would write 0.1f as 0.10000000149011612, so floats
        // go through their shortest text first.
        if constexpr (std::is_same_v<T, float>)
            return detail::FloatToJson(v);
        else
            return v;
    }
    static void Copy(T from, T& to, CloneContext&) { to = from; }
};

template <> struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext& cx) {
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_object()) {
            bool ok = false;
            // When the context does not allow the environment, ok stays false and the object is
            // reported like any other malformed value. When it does, an unset variable replaces
            // the field's default with an empty text.
            std::string s = cx.allowEnvironment ? detail::ReadEnvString(j, ok) : std::string();
            if (ok)
                v = s;
            else
                cx.Problem("expected a text or {\"env\": NAME}");
        } else if (!j.is_null())
            cx.Problem("expected a text, got " + detail::TypeNameOf(j));
    }
    static Json Write(const std::string& v) { return v; }
    static void Copy(const std::string& from, std::string& to, CloneContext&) { to = from; }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static void Read(const Json& j, E& v, ReadContext& cx) {
        // Without EnumNames a string falls through to the integer codec, which reports it. With
        // names, integers are still accepted, which is what lets Read take back the number that
        // Write produces.
        if constexpr (EnumNames<E>::DEFINED) {
            if (j.is_string()) {
                for (auto& [value, name] : EnumNames<E>::NAMES)
                    if (j.get<std::string>() == name) {
                        v = value;
                        return;
                    }
                cx.Problem("unknown name '" + j.get<std::string>() + "'");
                return;
            }
        }
        // Starts from the current value, so a null or a rejected number casts back to what the
        // field already held.
        U u = static_cast<U>(v);
        FieldCodec<U>::Read(j, u, cx);
        v = static_cast<E>(u);
    }
    static Json Write(E v) { return static_cast<U>(v); }
    static void Copy(E from, E& to, CloneContext&) { to = from; }
};

namespace detail {
// Views T as N consecutive floats, so T must consist of exactly those, in the order in which the
// array lists them.
template <class T, size_t N> struct FloatArrayCodec {
    static void Read(const Json& j, T& v, ReadContext& cx) {
        if (j.is_null()) return;
        // A shorter array sets just the leading floats: [1, 0, 0] for a Color leaves the fourth at
        // its default. Write puts out all N.
        if (!j.is_array() || j.size() < 2 || j.size() > N) {
            cx.Problem("expected an array of up to " + std::to_string(N) + " numbers");
            return;
        }
        float* out = reinterpret_cast<float*>(&v);
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                cx.Problem("expected numbers in the array");
                return;
            }
            out[i] = j[i].get<float>();
        }
    }
    static Json Write(const T& v) {
        Json a = Json::array();
        const float* in = reinterpret_cast<const float*>(&v);
        for (size_t i = 0; i < N; ++i)
            a.push_back(FloatToJson(in[i]));
        return a;
    }
    static void Copy(const T& from, T& to, CloneContext&) { to = from; }
};
} // namespace detail
template <> struct FieldCodec<Vector2> : detail::FloatArrayCodec<Vector2, 2> {};
template <> struct FieldCodec<Vector3> : detail::FloatArrayCodec<Vector3, 3> {};
template <> struct FieldCodec<Color> : detail::FloatArrayCodec<Color, 4> {};
template <class T>
struct FieldCodec<T, std::enable_if_t<(FloatArrayField<T>::value > 0)>>
    : detail::FloatArrayCodec<T, static_cast<size_t>(FloatArrayField<T>::value)> {
    // Guards the cast in FloatArrayCodec: a further member or a wrong count would make it read or
    // write the wrong memory.
    static_assert(sizeof(T) == sizeof(float) * FloatArrayField<T>::value,
                  "FloatArrayField: a struct of floats only");
};

template <class E> struct FieldCodec<std::vector<E>> {
    static void Read(const Json& j, std::vector<E>& v, ReadContext& cx) {
        if (j.is_null()) return;
        if (!j.is_array()) {
            cx.Problem("expected an array, got " + detail::TypeNameOf(j));
            return;
        }
        // The array replaces any default elements instead of adding to them, so [] empties the
        // vector, while null above keeps the defaults.
        v.clear();
        v.reserve(j.size()); // references resolved later point into this storage: never regrow
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext inner = cx.Child(cx.where() + "[" + std::to_string(i) + "]");
            inner.fixups = cx.fixups;
            // The element is added before it is read, so one with a bad value still takes its slot
            // at its default and later indexes keep matching the JSON.
            v.emplace_back();
            FieldCodec<E>::Read(j[i], v.back(), inner);
        }
    }
    static Json Write(const std::vector<E>& v) {
        Json a = Json::array();
        for (auto& e : v)
            a.push_back(FieldCodec<E>::Write(e));
        return a;
    }
    // Copies element by element rather than assigning the vector, so that Refs inside the elements
    // are remapped through cx.
    static void Copy(const std::vector<E>& from, std::vector<E>& to, CloneContext& cx) {
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            FieldCodec<E>::Copy(from[i], to[i], cx);
    }
};

// Recurses into the record's own table. Keys absent from the JSON leave their members untouched,
// because ReadFields walks the JSON's keys and not the table.
template <class T> struct FieldCodec<T, std::enable_if_t<Described<T>>> {
    static void Read(const Json& j, T& v, ReadContext& cx) {
        if (j.is_null()) return;
        if (!j.is_object()) {
            cx.Problem("expected an object, got " + detail::TypeNameOf(j));
            return;
        }
        ReadFields(FieldsOf<T>(), j, &v, cx);
    }
    static Json Write(const T& v) { return WriteFields(FieldsOf<T>(), &v); }
    static void Copy(const T& from, T& to, CloneContext& cx) { CopyFields(FieldsOf<T>(), &from, &to, cx); }
};

namespace detail {
// Resolves "Path/From/Root" or "#id" once the tree exists; GameObject::GetComponent<T> otherwise.
template <class T> bool AssignRef(Ref<T>& ref, GameObject* target);
} // namespace detail

template <class T> struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, ReadContext& cx) {
        if (j.is_null()) return;
        if (!j.is_string()) {
            cx.Problem("expected an object path, got " + detail::TypeNameOf(j));
            return;
        }
        if (!cx.fixups) {
            cx.Problem("object references are only allowed in scenes and prefabs");
            return;
        }
        // The closure keeps this raw address until the tree exists, which is why a vector reserves
        // its full size before reading its elements.
        Ref<T>* field = &v;
        cx.fixups->push_back({j.get<std::string>(),
                              [field](GameObject* go) { return detail::AssignRef(*field, go); }, cx.where()});
    }
    static Json Write(const Ref<T>&) { return nullptr; } // references are scene data, not record data
    static void Copy(const Ref<T>& from, Ref<T>& to, CloneContext& cx) {
        // A reference to something inside the cloned tree moves to its copy; one pointing outside
        // keeps its target.
        to.Reset(static_cast<T*>(cx.Map(from.RawTarget())));
    }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<ContentLoadable<std::remove_const_t<T>>>> {
    using U = std::remove_const_t<T>;
    static void Read(const Json& j, std::shared_ptr<T>& v, ReadContext& cx) {
        if (j.is_null()) return;
        if (!j.is_string()) {
            cx.Problem("expected a content path, got " + detail::TypeNameOf(j));
            return;
        }
        // An empty path means no content and is not a problem; the field keeps its default.
        if (j.get<std::string>().empty()) return;
        v = U::LoadContent(j.get<std::string>(), cx);
    }
    static Json Write(const std::shared_ptr<T>& v) {
        if (!v) return nullptr;
        return v->ContentPath();
    }
    // The clone shares the loaded content with its source; nothing is loaded again.
    static void Copy(const std::shared_ptr<T>& from, std::shared_ptr<T>& to, CloneContext&) { to = from; }
};

// Makes std::shared_ptr<const T> fields of asset types loadable.
template <class T>
requires std::is_base_of_v<Asset, T>
struct FieldCodec<std::shared_ptr<const T>> {
    static void Read(const Json& j, std::shared_ptr<const T>& v, ReadContext& cx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) {
            cx.Problem("expected an asset path, got " + detail::TypeNameOf(j));
            return;
        }
        // Unlike fields and array elements, this child keeps its fixups null: an asset is cached
        // and shared, so its fields must not be tied to objects of the scene being read. Problems
        // still go to the same list.
        ReadContext inner = cx.Child(cx.where());
        // The result is assigned even when loading fails, so a missing asset or one of another
        // type leaves the field null.
        v = AssetDatabase::Load<T>(j.get<std::string>(), inner);
    }
    static Json Write(const std::shared_ptr<const T>& v) {
        return v ? Json(v->ContentPath()) : Json(nullptr);
    }
    static void Copy(const std::shared_ptr<const T>& from, std::shared_ptr<const T>& to, CloneContext&) {
        to = from;
    }
};

} // namespace engine

#include "engine/core/GameObject.h"

// Defined after GameObject.h is included because it calls GetComponent. A GameObject reference
// takes the target itself; for a component type, target must not be null, and false means that it
// has no such component, with ref reset to null.
template <class T> bool engine::detail::AssignRef(Ref<T>& ref, GameObject* target) {
    if constexpr (std::is_same_v<T, GameObject>) {
        ref.Reset(target);
        return true;
    } else {
        T* c = target->GetComponent<T>();
        ref.Reset(c);
        return c != nullptr;
    }
}
