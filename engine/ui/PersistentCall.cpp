/*
 * Holds the table that maps names such as "GameObject.SetActive" to callable methods, and runs and
 * serialises the click listeners that use it. Reading checks each method name against the table,
 * and Invoke looks the name up again at every click.
 */
#include "engine/ui/PersistentCall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, PersistentMethod>& methods() {
    // Built on first use, so registrations that run during static initialisation in other source
    // files find the table ready whatever the order. The built-in entry goes in before theirs.
    static std::map<std::string, PersistentMethod> m = [] {
        std::map<std::string, PersistentMethod> init;
        init["GameObject.SetActive"] = [](GameObject& go, const std::string& arg) {
            go.SetActive(detail::ParseArgument<bool>(arg));
        };
        return init;
    }();
    return m;
}
} // namespace

bool PersistentMethods::Register(const std::string& name, PersistentMethod method) {
    methods()[name] = std::move(method);
    return true;
}

const PersistentMethod* PersistentMethods::Find(const std::string& name) {
    auto it = methods().find(name);
    return it == methods().end() ? nullptr : &it->second;
}

void ClickEvent::Invoke() const {
    // Copies: a listener may destroy the button, or change the listeners.
    auto calls = persistentCalls;
    for (auto& call : calls) {
        GameObject* target = call.target.Get();
        const PersistentMethod* m = PersistentMethods::Find(call.method);
        // A call whose target is gone or whose method is unregistered is skipped, and the later
        // ones still run.
        if (!target || !m) continue;
        (*m)(*target, call.argument);
    }
    runtime_.Invoke();
}

void FieldCodec<ClickEvent>::Read(const Json& j, ClickEvent& v, ReadContext& cx) {
    FieldCodec<std::vector<PersistentCall>>::Read(j, v.persistentCalls, cx);
    // Unknown names are reported but the call stays in the list.
    for (auto& call : v.persistentCalls)
        if (!PersistentMethods::Find(call.method)) cx.Problem("unknown method '" + call.method + "'");
}

Json FieldCodec<ClickEvent>::Write(const ClickEvent& v) {
    return FieldCodec<std::vector<PersistentCall>>::Write(v.persistentCalls);
}

// Listeners added by code are not carried over to the copy.
void FieldCodec<ClickEvent>::Copy(const ClickEvent& from, ClickEvent& to, CloneContext& cx) {
    FieldCodec<std::vector<PersistentCall>>::Copy(from.persistentCalls, to.persistentCalls, cx);
}

} // namespace engine
