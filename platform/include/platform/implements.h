// The implementation base of every component class: reference counting, QueryInterface over
// the listed interfaces, the module's lock count, and IDispatch over a member table.
#pragma once

#include <atomic>
#include <type_traits>
#include <utility>

#include "platform/com_ptr.h"
#include "platform/dispatch.h"
#include "platform/module.h"

namespace platform {

namespace detail {
template <class First, class... Rest>
struct first_type {
    using type = First;
};
template <class... Is>
struct first_dispatch;
template <>
struct first_dispatch<> {
    using type = void;
};
template <class I, class... Rest>
struct first_dispatch<I, Rest...> {
    using type = std::conditional_t<std::is_base_of_v<IDispatch, I>, I, typename first_dispatch<Rest...>::type>;
};
}  // namespace detail

// `Derived` offers `Interfaces...` (the first is its default interface). When one of them
// derives from IDispatch, `Derived` provides
//     static const DispatchTable<Derived>& dispatch_members();
// A class may answer more identifiers by defining `void* query_extra(const IID&)`.
// The members below override the interfaces' methods; they carry no `override` because the
// IDispatch pair overrides only when a listed interface derives from IDispatch.
template <class Derived, class... Interfaces>
class implements : public Interfaces... {
    using Default = typename detail::first_type<Interfaces...>::type;
    using Dispatch = typename detail::first_dispatch<Interfaces...>::type;

public:
    implements() noexcept { module_add_ref(); }
    implements(const implements&) = delete;
    implements& operator=(const implements&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) noexcept {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IUnknown::iid) {
            *object = static_cast<IUnknown*>(static_cast<Default*>(this));
        } else if constexpr (!std::is_void_v<Dispatch>) {
            if (iid == IDispatch::iid) *object = static_cast<IDispatch*>(static_cast<Dispatch*>(this));
        }
        if (!*object) (void)((iid == Interfaces::iid && (*object = static_cast<Interfaces*>(this), true)) || ...);
        if (!*object) *object = static_cast<Derived*>(this)->query_extra(iid);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() noexcept { return ++refs_; }
    std::uint32_t Release() noexcept {
        const std::uint32_t left = --refs_;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

    // IDispatch, when a listed interface asks for it. The member table is made on first use,
    // which allocates: under the boundary, so that running out of memory is E_OUTOFMEMORY
    // (and the table is made again at the next call).
    HRESULT GetIDOfName(const WCHAR* name, std::uint32_t length, DISPID* id) noexcept {
        return boundary([&] { return dispatch_find(Derived::dispatch_members(), name, length, id); });
    }
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS* params, VARIANT* result) noexcept {
        return boundary([&] {
            return dispatch_invoke(Derived::dispatch_members(), *static_cast<Derived*>(this), id, flags, params, result);
        });
    }

    void* query_extra(const IID&) noexcept { return nullptr; }

protected:
    virtual ~implements() { module_release(); }

private:
    std::atomic<std::uint32_t> refs_{1};
};

// Makes a new object holding its first reference.
template <class Derived, class... Args>
com_ptr<Derived> make_self(Args&&... args) {
    return com_ptr<Derived>::adopt(new Derived(std::forward<Args>(args)...));
}

// Makes a new object and answers `iid` on it, as a class factory does.
template <class Derived, class... Args>
HRESULT make_and_query(const IID& iid, void** object, Args&&... args) noexcept {
    return boundary([&] { return make_self<Derived>(std::forward<Args>(args)...)->QueryInterface(iid, object); });
}

}  // namespace platform
