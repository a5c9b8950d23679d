#pragma once
// Listeners written in scene files: a target object and a registered method, with an optional
// argument given as text, e.g. in a button:
//   "onClick": [ { "target": "Canvas/InfoPanel", "method": "InfoPanel.Hide" },
//                { "target": "#bubble", "method": "ChatBubble.Setup", "argument": "你好" } ]
// Methods are registered once, in the component's .cpp:
//   TESS_METHOD(InfoPanel, Hide);        // void Hide()
//   TESS_METHOD(ChatBubble, Setup);      // void Setup(std::string) / (float) / (int) / (bool)
// "GameObject.SetActive" is built in.
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <charconv>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Component;

struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
    std::string argument;
    TESS_FIELDS(PersistentCall, target, method, argument)
};

using PersistentMethod = std::function<void(GameObject& target, const std::string& argument)>;

class PersistentMethods {
public:
    static bool Register(const std::string& name, PersistentMethod method);
    static const PersistentMethod* Find(const std::string& name);
};

namespace detail {
template <class A> A ParseArgument(const std::string& s) {
    if constexpr (std::is_same_v<A, bool>)
        return s == "true" || s == "1";
    else if constexpr (std::is_same_v<A, std::string>)
        return s;
    else {
        A v{};
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    }
}
} // namespace detail

template <class T> bool RegisterPersistentMethod(const char* name, void (T::*m)()) {
    return PersistentMethods::Register(name, [m](GameObject& go, const std::string&) {
        if (auto* t = go.GetComponent<T>()) (t->*m)();
    });
}
template <class T, class A> bool RegisterPersistentMethod(const char* name, void (T::*m)(A)) {
    using Arg = std::remove_cvref_t<A>;
    return PersistentMethods::Register(name, [m](GameObject& go, const std::string& s) {
        if (auto* t = go.GetComponent<T>()) (t->*m)(detail::ParseArgument<Arg>(s));
    });
}

// A click event: listeners from the scene (persistent, run first) and listeners added by code.
// RemoveAllListeners removes only the latter.
class ClickEvent {
public:
    std::vector<PersistentCall> persistentCalls;

    HandlerId AddListener(std::function<void()> fn) { return runtime_.Add(std::move(fn)); }
    HandlerId AddListener(const Object* owner, std::function<void()> fn) {
        return runtime_.Add(owner, std::move(fn));
    }
    template <class C> void AddListener(C* obj, void (C::*method)()) { runtime_.Add(obj, method); }
    template <class C> void RemoveListener(C* obj, void (C::*method)()) { runtime_.Remove(obj, method); }
    void RemoveListener(HandlerId id) { runtime_.Remove(id); }
    void RemoveAllListeners() { runtime_.Clear(); }
    size_t GetPersistentEventCount() const { return persistentCalls.size(); }
    size_t RuntimeListenerCount() const { return runtime_.Count(); }
    void Invoke() const;

private:
    Event<> runtime_;
};

// Written as the array of its persistent calls; defined in PersistentCall.cpp.
template <> struct FieldCodec<ClickEvent> {
    static void Read(const Json& j, ClickEvent& v, ReadContext& cx);
    static Json Write(const ClickEvent& v);
    static void Copy(const ClickEvent& from, ClickEvent& to, CloneContext& cx);
};

} // namespace engine

#define TESS_METHOD(Type, Method)                                                                            \
    [[maybe_unused]] static const bool TESS_REG_CAT(tessMethod_, __COUNTER__) =                              \
        ::engine::RegisterPersistentMethod<Type>(#Type "." #Method, &Type::Method)
