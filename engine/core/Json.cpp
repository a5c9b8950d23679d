#include "engine/core/Json.h"

namespace engine::JsonUtility {

Json Parse(std::string_view text) {
    // The library sees each array and object open with the depth of its parent; refusing there
    // means a too-deep value is never built, so nothing later copies or walks it recursively.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= MAX_DEPTH)
            throw JsonError("JSON nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const Json::exception& e) {
        throw JsonError(e.what());
    }
}

std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine::JsonUtility
