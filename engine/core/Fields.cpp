#include "engine/core/FieldCodec.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {
// The place of every part is built from its parent's, so a long place (an object named with a
// megabyte of text) copied into each of its thousands of parts cost time in proportion to the
// product. Its start (the file) and its end (the nearest parts) say where a problem is.
constexpr size_t WHERE_HEAD = 96, WHERE_TAIL = 192;

std::string shortened(std::string where) {
    if (where.size() <= WHERE_HEAD + WHERE_TAIL + 8) return where;
    auto isContinuation = [&](size_t i) { return (static_cast<unsigned char>(where[i]) & 0xC0) == 0x80; };
    size_t head = WHERE_HEAD, tail = where.size() - WHERE_TAIL;
    while (head > 0 && isContinuation(head))
        --head;
    while (tail < where.size() && isContinuation(tail))
        ++tail;
    return where.substr(0, head) + "…" + where.substr(tail);
}
} // namespace

ReadContext::ReadContext(std::string where, Mode mode)
    : where_(shortened(std::move(where))), mode_(mode),
      problems_(std::make_shared<std::vector<std::string>>()) {}

ReadContext ReadContext::Child(std::string where) const {
    ReadContext c(*this);
    c.where_ = shortened(std::move(where));
    c.fixups = nullptr;
    return c;
}

void ReadContext::Problem(const std::string& message) {
    if (mode_ == Mode::Quiet || problems_->size() > MAX_LISTED_PROBLEMS) return;
    std::string line =
        where_ + ": " +
        (problems_->size() < MAX_LISTED_PROBLEMS
             ? message
             : "more than " + std::to_string(MAX_LISTED_PROBLEMS) + " problems; the rest are not listed");
    problems_->push_back(line);
    if (mode_ == Mode::Warn) Log::Warning("[Content] " + line);
}

namespace detail {

bool NamesAreUnique(const std::vector<FieldInfo>& fields) {
    for (size_t i = 0; i < fields.size(); ++i)
        for (size_t j = i + 1; j < fields.size(); ++j)
            if (fields[i].name == fields[j].name) return false;
    return true;
}

Json FloatToJson(float v) {
    // Shortest text that reads back as the same float, so 0.1f is written "0.1".
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    *res.ptr = '\0';
    // Parsing the short text as a double keeps its digits: 0.1f becomes 0.1, where plain widening
    // would give 0.10000000149011612.
    return Json(std::strtod(buf, nullptr));
}

std::string TypeNameOf(const Json& j) {
    return j.type_name();
}

// ok reports the shape, not the lookup: {"env": "HOME"} with HOME unset gives an empty string and
// ok true, while a second key beside "env" gives ok false.
std::string ReadEnvString(const Json& j, bool& ok) {
    ok = false;
    if (!j.is_object() || j.size() != 1 || !j.contains("env") || !j["env"].is_string()) return {};
    ok = true;
    const char* value = std::getenv(j["env"].get<std::string>().c_str());
    return value ? value : "";
}

} // namespace detail

void ReadFields(const FieldTable& fields, const Json& object, void* target, ReadContext& cx,
                std::initializer_list<std::string_view> skip) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        auto f =
            std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& fi) { return fi.name == key; });
        if (f == fields.end()) {
            cx.Problem("unknown field '" + key + "'");
            continue;
        }
        f->read(it.value(), target, cx);
    }
}

Json WriteFields(const FieldTable& fields, const void* source) {
    Json out = Json::object();
    for (auto& f : fields)
        out[f.name] = f.write(source);
    return out;
}

void CopyFields(const FieldTable& fields, const void* from, void* to, CloneContext& cx) {
    for (auto& f : fields)
        f.copy(from, to, cx);
}

} // namespace engine
