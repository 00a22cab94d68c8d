// What every object of the stand-in host shares: the count of host objects alive, the fault
// injection that lets a test fail a chosen call, the floating-point guard around each call,
// and the way the host recognises its own objects when they come back from a library.
#pragma once

#include <atomic>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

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

    // Host objects are small and made by the hundred per drawing: their memory comes from
    // per-thread stores of blocks by size (see host_object.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};

// What a host object answers beyond its interfaces: IID_StandinObject, and the identifier
// of each host kind in `Kinds...` that it is. A kind is a class the host looks for behind
// interfaces often (a curve of any sort, say); it names its identifier `kind_iid` and itself
// `kind`, so that standin_cast finds it with one QueryInterface.
template <class... Kinds, class Self>
void* standin_query(Self* self, const platform::IID& iid) noexcept {
    if (iid == IID_StandinObject) return static_cast<StandinObject*>(self);
    void* found = nullptr;
    (void)((iid == Kinds::kind_iid && (found = static_cast<Kinds*>(self), true)) || ...);
    return found;
}

// For a class `C : platform::implements<C, ...>, StandinObject`, and for one that is also
// of the kinds listed.
#define STANDIN_OBJECT \
    void* query_extra(const platform::IID& iid) noexcept { return ::standin::standin_query<>(this, iid); }
#define STANDIN_OBJECT_OF(...)                                                   \
    void* query_extra(const platform::IID& iid) noexcept {                       \
        return ::standin::standin_query<__VA_ARGS__>(this, iid);                 \
    }

namespace detail {
template <class T, class = void>
struct is_kind : std::false_type {};
template <class T>
struct is_kind<T, std::void_t<typename T::kind>> : std::is_same<typename T::kind, T> {};
}  // namespace detail

// The host object behind an interface pointer, as type T; nullptr when `object` is null, not
// a host object, or not a T. The pointer is valid while `object` is. The host casts so on
// every curve, matrix and part handed to it: a kind is asked for by its identifier, a final
// class is compared by type, and only other classes need dynamic_cast's search.
template <class T>
T* standin_cast(platform::IUnknown* object) noexcept {
    if (!object) return nullptr;
    void* raw = nullptr;
    const platform::IID& asked = [] {
        if constexpr (detail::is_kind<T>::value) return T::kind_iid;
        else return IID_StandinObject;
    }();
    if (platform::FAILED(object->QueryInterface(asked, &raw)) || !raw) return nullptr;
    object->Release();  // the object stays alive through `object`
    if constexpr (detail::is_kind<T>::value) {
        return static_cast<T*>(raw);
    } else {
        auto* found = static_cast<StandinObject*>(raw);
        if constexpr (std::is_final_v<T>) return typeid(*found) == typeid(T) ? static_cast<T*>(found) : nullptr;
        else return dynamic_cast<T*>(found);
    }
}

// ---- fault injection ----

// Faults and counts belong to the calling thread: a fault fails a call made on the thread
// that armed it, and calls are counted for the thread that made them.
//
// The `nth` call from now (1 = the next) of the member named `member` fails with E_FAIL;
// "*" counts calls of any member. Several faults may be armed at once.
void fail_call(std::string_view member, int nth = 1);
void clear_faults() noexcept;
// Calls of `member` ("*" for all) made since the last clear_faults(). The host counts calls
// from the first use of fail_call, clear_faults or calls_made on any thread on (before it,
// none is counted).
std::int64_t calls_made(std::string_view member);

namespace detail {
// Raised by the first fail_call, clear_faults or calls_made; until then a host call costs
// this one load.
extern std::atomic<bool> g_counting;
bool count_call(std::u16string_view member) noexcept;  // counts the call; true when it must fail
inline bool take_fault(std::u16string_view member) noexcept {
    return g_counting.load(std::memory_order_relaxed) && count_call(member);
}
}  // namespace detail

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
// a comparison, so it cannot raise a flag): counts the call under `member` (one of the names
// in member_names.h, the same a dispatch table finds the member by), fails it when a fault is
// armed for it, and runs `body` turning exceptions into codes.
template <class Body>
HRESULT host_copy_call(std::u16string_view member, Body&& body) noexcept {
    if (detail::take_fault(member)) return platform::E_FAIL;
    return platform::boundary(std::forward<Body>(body));
}

// The body of every other host method: the same, keeping the floating-point flags.
template <class Body>
HRESULT host_call(std::u16string_view member, Body&& body) noexcept {
    FpFlagsGuard guard;
    return host_copy_call(member, std::forward<Body>(body));
}

// ---- the resource manager ----

// The object that the output collection hands out as "ResourceManager". A graphic made with
// it as the factory's first argument is recorded as made under the resource manager.
class ResourceManager final : public platform::implements<ResourceManager, platform::IDispatch>, public StandinObject {
public:
    STANDIN_OBJECT
    static const platform::DispatchTable<ResourceManager>& dispatch_members();
};

// True when `rm` is the host's resource manager; false for null. Anything else is refused
// with E_INVALIDARG (a factory's first argument is the resource manager or nothing).
bool is_resource_manager(platform::IUnknown* rm);

}  // namespace standin
