#pragma once
// The JSON record mapper. Writing puts the fields in declaration order with no whitespace.
// Reading fills the fields whose keys are present and leaves the others at their defaults;
// unknown keys are ignored. Text that is not JSON, or JSON that is not an object, throws
// JsonError. A value of the wrong type (a text for a number, a number for a flag, a fraction or
// an out-of-range number for an integer) leaves that field at its default and is not an error;
// so does the content form {"env": NAME} for a text, which records never read.
// Every JSON read in the game goes through Parse: its time is linear in the text's length, and it
// refuses nesting and widths past the limits below.
#include "engine/core/FieldCodec.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace JsonUtility {

// The deepest nesting of arrays and objects any JSON text may have. The library copies values
// recursively (an ordered object copies its members when it grows) and so do our readers, so a
// text nested 100,000 deep would overflow the stack; shipped content stays below 20.
inline constexpr int MAX_DEPTH = 256;
// The widest object and array any JSON text may hold. Our records have a few dozen fields and
// shipped content lists a few dozen entries; a reply of a hundred thousand choices is an attack or
// a fault, and every reader after the parser walks what it gets.
inline constexpr size_t MAX_KEYS = 4096;
inline constexpr size_t MAX_ELEMENTS = 100000;

Json Parse(std::string_view text); // throws JsonError, also past the limits above
std::string Dump(const Json& j);   // compact; invalid UTF-8 is replaced, never thrown

template <Described T> std::string ToJson(const T& value) {
    return Dump(WriteFields(FieldsOf<T>(), &value));
}

template <Described T> void FromJsonOverwrite(std::string_view text, T& value) {
    Json j = Parse(text);
    if (!j.is_object()) throw JsonError("JSON must represent an object");
    ReadContext cx("json", ReadContext::Mode::Quiet);
    cx.allowEnvironment = false;
    ReadFields(FieldsOf<T>(), j, &value, cx);
}

template <Described T> T FromJson(std::string_view text) {
    T value{};
    FromJsonOverwrite(text, value);
    return value;
}

} // namespace JsonUtility
} // namespace engine
