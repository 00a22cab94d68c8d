// The process-wide part of the component model, shared by the program and every library it
// loads (it lives in the shared library `platform_runtime`): the class table of classes a
// process offers itself, the component registry, and the loader that creates a class from its
// programmatic id or class id.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/guid.h"
#include "platform/hresult.h"

#define PLATFORM_API __attribute__((visibility("default")))

namespace platform {

// Makes a new instance and answers `iid` on it.
using CreatorFn = HRESULT (*)(const IID& iid, void** object);

// Offers a class of this process under its class id and programmatic id (may be empty), so
// that create_instance finds it before looking in the registry. Registering a class id again
// replaces the entry.
PLATFORM_API void register_process_class(const CLSID& clsid, std::string_view progid, CreatorFn create);
PLATFORM_API void unregister_process_class(const CLSID& clsid);
// Grows with every change to the class table (a class added, replaced or removed); what a
// thread remembers of the table holds while it stays the same. Registering a class exactly
// as it is registered already is no change.
PLATFORM_API std::uint64_t process_class_changes() noexcept;

// Creates an instance: the class table first, then the registry (loading the library that
// serves the class once, and asking its DllGetClassObject). REGDB_E_CLASSNOTREG for an
// unknown id; a library that cannot be loaded fails with CO_E_DLLNOTFOUND or CO_E_ERRORINDLL
// and last_error() names the path.
PLATFORM_API HRESULT create_instance(const CLSID& clsid, const IID& iid, void** object) noexcept;
PLATFORM_API HRESULT create_instance(std::string_view progid, const IID& iid, void** object) noexcept;
// The class id registered for a programmatic id (class table, then registry).
PLATFORM_API HRESULT clsid_from_progid(std::string_view progid, CLSID* clsid) noexcept;

// A readable account of the latest failure of create_instance, clsid_from_progid, a registry
// operation or a library's registration on this thread; set_last_error replaces it (the
// export helpers of a library use it to explain their failures).
PLATFORM_API std::string last_error();
PLATFORM_API void set_last_error(std::string text);

// How long a library must have been unused before free_unused_libraries unloads it.
inline constexpr std::chrono::milliseconds kUnloadDelay{1000};

// Unloads every library the loader holds that nothing obtained through the loader uses and
// whose DllCanUnloadNow answers S_OK now and answered S_OK at an earlier call, at least
// `delay` ago, with the library not handed out since. The first S_OK only starts the wait,
// so unloading takes two calls; an answer S_FALSE or a new use starts it again. A library
// without DllCanUnloadNow stays loaded.
PLATFORM_API void free_unused_libraries(std::chrono::milliseconds delay = kUnloadDelay) noexcept;

// Typed helpers over create_instance that throw ComError.
template <class I>
com_ptr<I> create(const CLSID& clsid) {
    com_ptr<I> r;
    const HRESULT hr = create_instance(clsid, I::iid, r.put_void());
    if (FAILED(hr)) throw_hresult(hr, last_error());
    return r;
}
template <class I>
com_ptr<I> create(std::string_view progid) {
    com_ptr<I> r;
    const HRESULT hr = create_instance(progid, I::iid, r.put_void());
    if (FAILED(hr)) throw_hresult(hr, last_error());
    return r;
}

}  // namespace platform
