#include "engine/core/Json.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::JsonUtility {
namespace {

// Builds the value as the parser reads the text, refusing nesting and widths past the limits the
// moment they are reached. The library's own builders cost time in proportion to the square of a
// text's width: its callback parser (the only one that can stop at a depth) rescans the parent
// container after every object, its ordered object looks every new key up in the keys before it,
// and an ordered object that grows copies the members it holds, whole subtrees included. Here
// each container collects its parts in plain vectors (their values move, never copy) and becomes
// a value once, when it closes; repeated keys are found through an index once an object is wide.
class Builder {
public:
    Json Take() { return std::move(root_); }

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
    bool string(std::string& v) { return Put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); } // never in JSON text

    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool key(std::string& k) {
        open_[depth_ - 1].key = std::move(k);
        return true;
    }
    bool end_object() {
        Container& c = open_[--depth_];
        Json value(Json::value_t::object);
        auto& members = value.get_ref<Json::object_t&>();
        members.reserve(c.members.size());
        for (auto& [k, v] : c.members)
            members.Container::emplace_back(std::move(k), std::move(v)); // unique already: no lookup
        return Put(std::move(value));
    }
    bool end_array() {
        Container& c = open_[--depth_];
        Json value(Json::value_t::array);
        value.get_ref<Json::array_t&>() = std::move(c.elements);
        return Put(std::move(value));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        throw JsonError(e.what());
    }

private:
    struct Container {
        bool object = false;
        std::vector<Json> elements;                        // an array's
        std::vector<std::pair<std::string, Json>> members; // an object's, in the order keys first came
        std::unordered_map<std::string, size_t> index;     // key to member, once the object is wide
        std::string key;                                   // the key whose value comes next
    };
    // Below this many members a scan finds a repeated key faster than an index would.
    static constexpr size_t INDEX_FROM = 16;

    // Containers that closed stay in open_ for the next one at their depth to reuse, so a text of
    // a million small objects does not make and free a million of them.
    bool Open(bool object) {
        if (depth_ >= static_cast<size_t>(MAX_DEPTH))
            throw JsonError("JSON nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
        if (depth_ == open_.size()) open_.emplace_back();
        Container& c = open_[depth_++];
        c.object = object;
        c.elements.clear();
        c.members.clear();
        c.index.clear();
        return true;
    }
    bool Put(Json value) {
        if (depth_ == 0) {
            root_ = std::move(value);
            return true;
        }
        Container& c = open_[depth_ - 1];
        if (!c.object) {
            if (c.elements.size() >= MAX_ELEMENTS)
                throw JsonError("JSON array has more than " + std::to_string(MAX_ELEMENTS) + " elements");
            c.elements.push_back(std::move(value));
            return true;
        }
        // A repeated key keeps its first place and takes the last value, as the library does.
        if (c.members.size() < INDEX_FROM) {
            for (auto& m : c.members)
                if (m.first == c.key) {
                    m.second = std::move(value);
                    return true;
                }
        } else {
            if (c.index.empty())
                for (size_t i = 0; i < c.members.size(); ++i)
                    c.index.emplace(c.members[i].first, i);
            if (auto it = c.index.find(c.key); it != c.index.end()) {
                c.members[it->second].second = std::move(value);
                return true;
            }
            c.index.emplace(c.key, c.members.size());
        }
        if (c.members.size() >= MAX_KEYS)
            throw JsonError("JSON object has more than " + std::to_string(MAX_KEYS) + " keys");
        c.members.emplace_back(std::move(c.key), std::move(value));
        return true;
    }

    std::vector<Container> open_;
    size_t depth_ = 0; // containers open now: the first depth_ of open_
    Json root_;
};

} // namespace

Json Parse(std::string_view text) {
    Builder builder;
    Json::sax_parse(text.begin(), text.end(), &builder);
    return builder.Take();
}

std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine::JsonUtility
