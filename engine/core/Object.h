#pragma once
// Identity and liveness shared by GameObject and Component, and Ref<T>, the only way to hold
// another object across calls: a Ref reads as empty once its target is destroyed.
#include <memory>

namespace engine {

namespace detail {
struct Life {
    bool alive = true;
};
} // namespace detail

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    // False from the moment Destroy is called on the object (or on its game object).
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<detail::Life>& LifeHandle() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<detail::Life> life_ = std::make_shared<detail::Life>();
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    void Reset(T* target = nullptr) {
        target_ = target;
        life_ = target ? std::weak_ptr<detail::Life>(target->LifeHandle()) : std::weak_ptr<detail::Life>();
    }

    // The target, or nullptr once it has been destroyed.
    T* Get() const {
        if (!target_) return nullptr;
        auto life = life_.lock();
        return life && life->alive ? target_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // The pointer as assigned, alive or not; used only to remap references when cloning.
    T* RawTarget() const { return target_; }

private:
    T* target_ = nullptr;
    std::weak_ptr<detail::Life> life_;
};

} // namespace engine
