#pragma once
// Multicast events and owner-set callback slots.
//
// Handlers run in the order they were added, over a snapshot of the list taken when the raise
// begins (as a C# delegate is): a handler may add or remove handlers, itself included, during a
// raise, and the change takes effect from the next raise. Handlers bound to an Object (a member function or a
// lambda with an owner) are skipped once the owner is destroyed. Identity: a member handler is (object,
// member function), so adding the same pair again and removing it behave as in C#; anonymous handlers are
// removed by the id that Add returns.
//
// Invoke lets a handler's exception travel back to the raiser (the cloud speech client reports a
// throwing start handler as a failed request). InvokeLogged is for a raise whose raiser must go
// on whatever the handlers do: each handler's exception is logged under the raiser's tag and the
// remaining handlers still run.
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using HandlerId = long;

template <class... Args> class Event {
public:
    HandlerId Add(std::function<void(Args...)> fn) { return Push(std::move(fn), nullptr, {}, nullptr); }
    // A lambda that stops being called once owner is destroyed.
    HandlerId Add(const Object* owner, std::function<void(Args...)> fn) {
        return Push(std::move(fn), owner, {}, owner);
    }
    template <class C> HandlerId Add(C* obj, void (C::*method)(Args...)) {
        return Push([obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); }, obj,
                    KeyOf(method), LifeOwner(obj));
    }
    template <class C> void Remove(C* obj, void (C::*method)(Args...)) {
        auto key = KeyOf(method);
        // C# removes the last matching registration.
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if ((*it)->target == obj && (*it)->key == key) {
                Erase(std::next(it).base());
                return;
            }
        }
    }
    void Remove(HandlerId id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if ((*it)->id == id) return Erase(it);
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        ForEachLive([&](const std::function<void(Args...)>& fn) { fn(args...); });
    }
    void operator()(Args... args) const { Invoke(args...); }
    // Logs "<tag> <eventName> handler threw: <what>" for each handler that throws; never throws.
    void InvokeLogged(std::string_view tag, std::string_view eventName, Args... args) const {
        ForEachLive([&](const std::function<void(Args...)>& fn) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                LogThrow(tag, eventName, e.what());
            } catch (...) {
                LogThrow(tag, eventName, "an exception of unknown type");
            }
        });
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        HandlerId id;
        std::function<void(Args...)> fn;
        const void* target;
        Key key;
        bool hasOwner;
        std::weak_ptr<detail::Life> owner;
    };

    template <class Call> void ForEachLive(Call&& call) const {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;
        for (auto& h : snapshot) {
            if (h->hasOwner) {
                auto life = h->owner.lock();
                if (!life || !life->alive) continue;
            }
            call(h->fn);
        }
    }
    static void LogThrow(std::string_view tag, std::string_view eventName, std::string_view what) {
        std::string line(tag);
        line += ' ';
        line += eventName;
        line += " handler threw: ";
        line += what;
        Log::Error(line);
    }
    template <class M> static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    template <class C> static const Object* LifeOwner(C* obj) {
        if constexpr (std::is_base_of_v<Object, C>)
            return obj;
        else
            return nullptr;
    }
    HandlerId Push(std::function<void(Args...)> fn, const void* target, Key key, const Object* owner) {
        auto h = std::make_shared<Handler>();
        h->id = ++nextId_;
        h->fn = std::move(fn);
        h->target = target;
        h->key = key;
        h->hasOwner = owner != nullptr;
        if (owner) h->owner = owner->LifeHandle();
        handlers_.push_back(std::move(h));
        return nextId_;
    }
    void Erase(typename std::vector<std::shared_ptr<Handler>>::iterator it) { handlers_.erase(it); }

    std::vector<std::shared_ptr<Handler>> handlers_;
    HandlerId nextId_ = 0;
};

// A callback that a widget's owner sets: Set replaces whatever was set (or added) before; Add puts
// a handler beside it.
template <class... Args> class Slot : public Event<Args...> {
public:
    void Set(std::function<void(Args...)> fn) {
        this->Clear();
        if (fn) this->Add(std::move(fn));
    }
    template <class C> void Set(C* obj, void (C::*method)(Args...)) {
        this->Clear();
        this->Add(obj, method);
    }
    explicit operator bool() const { return !this->Empty(); }
};

} // namespace engine
