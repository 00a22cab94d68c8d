// The binary shape of every component interface: reference counting, query by interface
// identifier, and late binding by member name. No exception and no standard-library type
// crosses these methods; every one returns a result code.
#pragma once

#include <cstdint>

#include "platform/bstr.h"
#include "platform/guid.h"
#include "platform/hresult.h"

namespace platform {

struct VARIANT;

struct IUnknown {
    static constexpr IID iid = guid("{00000000-0000-0000-C000-000000000046}");
    virtual HRESULT QueryInterface(const IID& iid, void** object) noexcept = 0;
    virtual std::uint32_t AddRef() noexcept = 0;
    virtual std::uint32_t Release() noexcept = 0;

protected:
    ~IUnknown() = default;
};

using DISPID = std::int32_t;

// What an Invoke asks of a member. A property write passes the new value as the last argument.
inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 8;

// Arguments of a late-bound call, in call order (rgvarg[0] is the first argument). An
// argument passed by reference is a VT_BYREF | VT_VARIANT pointing at the caller's variant.
struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;
    std::uint32_t cArgs = 0;
};

struct IDispatch : IUnknown {
    static constexpr IID iid = guid("{00020400-0000-0000-C000-000000000046}");
    // Finds a member by name, ignoring case; DISP_E_UNKNOWNNAME when there is none.
    virtual HRESULT GetIDOfName(const WCHAR* name, std::uint32_t length, DISPID* id) noexcept = 0;
    // Calls a member; DISP_E_MEMBERNOTFOUND when the member does not offer `flags`.
    virtual HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS* params, VARIANT* result) noexcept = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
    static constexpr IID iid = guid("{00000001-0000-0000-C000-000000000046}");
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) noexcept = 0;
    virtual HRESULT LockServer(std::int32_t lock) noexcept = 0;

protected:
    ~IClassFactory() = default;
};

}  // namespace platform
