#pragma once
// Ref<T>: a non-owning reference that turns false once its object is destroyed
// (at the end of the frame in which Scene::Destroy was called). Code that keeps an
// object across frames holds one of these, never a raw pointer.

#include "engine/core/Object.h"

namespace pf {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? object->handle() : ObjectHandle{}) {}
    template <class U>
    Ref(const Ref<U>& other) requires std::is_convertible_v<U*, T*> : handle_(other.handle()) {}

    T* Get() const { return static_cast<T*>(Object::Lookup(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectHandle handle() const { return handle_; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { handle_ = {}; }

private:
    ObjectHandle handle_;
};

}  // namespace pf
