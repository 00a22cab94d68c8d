// The four exported entry points of a library, over its ModuleInfo: registration of its
// classes under its own path, a class factory per class, and the unload answer from the
// module's lock count.
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "platform/exports.h"
#include "platform/implements.h"
#include "platform/module.h"
#include "platform/registry.h"

namespace platform {

namespace {

// The class object of one class: makes instances through the class's creator. Like every
// object of the module it holds a module lock while it lives; LockServer holds more.
class ClassFactory : public implements<ClassFactory, IClassFactory> {
public:
    explicit ClassFactory(const ClassInfo& info) : info_(info) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) noexcept override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        if (!info_.create) return CLASS_E_CLASSNOTAVAILABLE;
        return info_.create(iid, object);
    }

    // Giving back a lock that was never taken is E_UNEXPECTED (a call out of turn): counting it
    // would let the module answer that it can be unloaded while its objects still live.
    HRESULT LockServer(std::int32_t lock) noexcept override {
        if (lock) {
            module_lock_server();
            return S_OK;
        }
        return module_unlock_server() ? S_OK : E_UNEXPECTED;
    }

private:
    const ClassInfo& info_;
};

// The absolute path of the library that holds `self`; E_FAIL (with an explanation) when
// the address lies in no loaded file.
HRESULT own_path(const void* self, std::string* path) noexcept {
    Dl_info where{};
    if (!::dladdr(self, &where) || !where.dli_fname || !*where.dli_fname) {
        set_last_error("cannot find the file of the library being registered");
        return E_FAIL;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(where.dli_fname, nullptr), &std::free);
    *path = real ? real.get() : where.dli_fname;
    return S_OK;
}

using RegistryChange = HRESULT (*)(const ModuleInfo&, std::string_view, std::vector<std::string>*) noexcept;

HRESULT change_registration(const ModuleInfo& info, const void* self, RegistryChange change) noexcept {
    return boundary([&] {
        std::string path;
        const HRESULT hr = own_path(self, &path);
        return FAILED(hr) ? hr : change(info, path, nullptr);
    });
}

}  // namespace

HRESULT module_register_server(const ModuleInfo& info, const void* self) noexcept {
    return change_registration(info, self, &registry_register_module);
}

HRESULT module_unregister_server(const ModuleInfo& info, const void* self) noexcept {
    return change_registration(info, self, &registry_unregister_module);
}

HRESULT module_get_class_object(const ModuleInfo& info, const CLSID& clsid, const IID& iid, void** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    for (std::uint32_t i = 0; info.classes && i < info.class_count; ++i)
        if (info.classes[i].clsid == clsid) return make_and_query<ClassFactory>(iid, object, info.classes[i]);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT module_can_unload_now() noexcept { return module_can_unload(); }

}  // namespace platform
