// An owning pointer to one reference of a component interface.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/error.h"
#include "platform/unknown.h"

namespace platform {

template <class T>
class com_ptr {
public:
    com_ptr() noexcept = default;
    com_ptr(std::nullptr_t) noexcept {}
    // Shares the reference of `p` (adds one).
    com_ptr(T* p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    com_ptr(const com_ptr& other) noexcept : com_ptr(other.p_) {}
    com_ptr(com_ptr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    com_ptr(const com_ptr<U>& other) noexcept : com_ptr(static_cast<T*>(other.get())) {}
    com_ptr& operator=(com_ptr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~com_ptr() { reset(); }

    // Takes over a reference that the caller owns.
    static com_ptr adopt(T* p) noexcept {
        com_ptr r;
        r.p_ = p;
        return r;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Releases the old pointer and hands out the address for an out-parameter.
    T** put() noexcept {
        reset();
        return &p_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
    T* detach() noexcept { return std::exchange(p_, nullptr); }
    void reset() noexcept {
        if (auto* p = std::exchange(p_, nullptr)) p->Release();
    }

    // The interface U of the same object; throws ComError (E_NOINTERFACE, or E_POINTER when
    // empty) when it offers none.
    template <class U>
    com_ptr<U> as() const {
        if (!p_) throw_hresult(E_POINTER, "no object");
        com_ptr<U> r;
        check(p_->QueryInterface(U::iid, r.put_void()));
        return r;
    }
    // The same, empty when the object does not offer U.
    template <class U>
    com_ptr<U> try_as() const noexcept {
        com_ptr<U> r;
        if (p_) p_->QueryInterface(U::iid, r.put_void());
        return r;
    }

    friend bool operator==(const com_ptr& a, const com_ptr& b) { return a.p_ == b.p_; }
    friend bool operator!=(const com_ptr& a, const com_ptr& b) { return a.p_ != b.p_; }

private:
    T* p_ = nullptr;
};

// The same object? Compares the identities (IUnknown) of two interface pointers.
template <class A, class B>
bool same_object(A* a, B* b) {
    if (!a || !b) return a == nullptr && b == nullptr;
    com_ptr<IUnknown> ua, ub;
    a->QueryInterface(IUnknown::iid, ua.put_void());
    b->QueryInterface(IUnknown::iid, ub.put_void());
    return ua.get() == ub.get();
}

}  // namespace platform
