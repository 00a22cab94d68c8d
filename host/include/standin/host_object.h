// What every object of the stand-in host shares: the count of host objects alive, the fault
// injection that lets a test fail a chosen call, the floating-point guard around each call,
// and the way the host recognises its own objects when they come back from a library.
#pragma once

#include <cfenv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/fpflags.h"
#include "platform/implements.h"

namespace standin {

using platform::HRESULT;

// ---- accounting ----

// Host objects made and not yet destroyed.
std::int64_t live_objects() noexcept;

// Every host object derives from StandinObject; the host finds it again from any of its
// interfaces by asking for IID_StandinObject (see standin_cast).
inline constexpr platform::IID IID_StandinObject = platform::guid("{3C1E5A52-7D0B-4E8B-9A61-2F4C8D7E9B10}");

class StandinObject {
public:
    StandinObject() noexcept;
    StandinObject(const StandinObject&) = delete;
    StandinObject& operator=(const StandinObject&) = delete;
    virtual ~StandinObject();
};

// For a class `C : platform::implements<C, ...>, StandinObject`: answers IID_StandinObject.
#define STANDIN_OBJECT                                                                       \
    void* query_extra(const platform::IID& iid) noexcept {                                  \
        return iid == ::standin::IID_StandinObject ? static_cast<::standin::StandinObject*>(this) : nullptr; \
    }

// The host object behind an interface pointer, as type T; nullptr when `object` is null, not
// a host object, or not a T. The pointer is valid while `object` is.
template <class T>
T* standin_cast(platform::IUnknown* object) noexcept {
    if (!object) return nullptr;
    void* raw = nullptr;
    if (platform::FAILED(object->QueryInterface(IID_StandinObject, &raw)) || !raw) return nullptr;
    object->Release();  // the object stays alive through `object`
    return dynamic_cast<T*>(static_cast<StandinObject*>(raw));
}

// ---- fault injection ----

// The `nth` call from now (1 = the next) of the member named `member` fails with E_FAIL;
// "*" counts calls of any member. Several faults may be armed at once.
void fail_call(std::string_view member, int nth = 1);
void clear_faults() noexcept;
// Calls of `member` ("*" for all) made since the last clear_faults(). The host counts calls
// from the first use of fail_call, clear_faults or calls_made on (before it, none is counted).
std::int64_t calls_made(std::string_view member);

namespace detail {
bool take_fault(std::string_view member) noexcept;  // counts the call; true when it must fail
}

// Restores the floating-point exception flags on leaving a host call, so that a call never
// leaves a flag raised that was not raised before it (nor one cleared that was). Every host
// call passes through here: reading the flags is cheap and writing them is not (it reloads
// the whole floating-point environment), so they are written only when the call changed them.
class FpFlagsGuard {
public:
    FpFlagsGuard() noexcept : raised_(platform::raised_fp_flags()) {}
    ~FpFlagsGuard() {
        const int now = platform::raised_fp_flags();
        if (now == raised_) return;
        feclearexcept(now & ~raised_);
        if (raised_ & ~now) feraiseexcept(raised_ & ~now);
    }
    FpFlagsGuard(const FpFlagsGuard&) = delete;
    FpFlagsGuard& operator=(const FpFlagsGuard&) = delete;

private:
    int raised_;
};

// The body of a host method that only moves values (no floating-point arithmetic, not even
// a comparison, so it cannot raise a flag): counts the call under `member`, fails it when a
// fault is armed for it, and runs `body` turning exceptions into codes.
template <class Body>
HRESULT host_copy_call(std::string_view member, Body&& body) noexcept {
    if (detail::take_fault(member)) return platform::E_FAIL;
    return platform::boundary(std::forward<Body>(body));
}

// The body of every other host method: the same, keeping the floating-point flags.
template <class Body>
HRESULT host_call(std::string_view member, Body&& body) noexcept {
    FpFlagsGuard guard;
    return host_copy_call(member, std::forward<Body>(body));
}

// ---- the resource manager ----

// The object that the output collection hands out as "ResourceManager". A graphic made with
// it as the factory's first argument is recorded as made under the resource manager.
class ResourceManager : public platform::implements<ResourceManager, platform::IDispatch>, public StandinObject {
public:
    STANDIN_OBJECT
    static const platform::DispatchTable<ResourceManager>& dispatch_members();
};

// True when `rm` is the host's resource manager; false for null. Anything else is refused
// with E_INVALIDARG (a factory's first argument is the resource manager or nothing).
bool is_resource_manager(platform::IUnknown* rm);

}  // namespace standin
