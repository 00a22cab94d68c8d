// Creating instances by class id or programmatic id.
#include "platform/runtime.h"
#include "runtime_internal.h"

namespace platform {

HRESULT create_instance(const CLSID& clsid, const IID& iid, void** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (CreatorFn create = find_process_class(clsid)) return create(iid, object);
    set_last_error("class " + to_string(clsid) + " is not registered");
    return REGDB_E_CLASSNOTREG;
}

HRESULT clsid_from_progid(std::string_view progid, CLSID* clsid) noexcept {
    if (!clsid) return E_POINTER;
    if (find_process_progid(progid, clsid)) return S_OK;
    set_last_error("programmatic id '" + std::string(progid) + "' is not registered");
    return REGDB_E_CLASSNOTREG;
}

HRESULT create_instance(std::string_view progid, const IID& iid, void** object) noexcept {
    CLSID clsid;
    const HRESULT hr = clsid_from_progid(progid, &clsid);
    if (FAILED(hr)) return hr;
    return create_instance(clsid, iid, object);
}

void free_unused_libraries() noexcept {}

}  // namespace platform
