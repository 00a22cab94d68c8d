// What a library tells about itself, and its four exported entry points over that table.
//
// Each library defines one constant ModuleInfo and writes
//     PLATFORM_DEFINE_MODULE(kModuleInfo)
// in one source file, which exports the entry points DllRegisterServer, DllUnregisterServer,
// DllGetClassObject and DllCanUnloadNow, and
//     PLATFORM_MODULE_DESCRIPTION(kModuleInfo)
// where kModuleInfo is a constant expression, which puts the description into the library's
// file as data (platform/module_description.h): the platform reads the version information,
// the self-register mark and the type library from there without loading the library.
#pragma once

#include <cstdint>

#include "platform/guid.h"
#include "platform/hresult.h"
#include "platform/runtime.h"

namespace platform {

// One member of an interface, with its parameter names in order, comma-separated.
struct MemberInfo {
    const char* name;
    const char* parameters;
};

struct InterfaceInfo {
    const char* name;  // e.g. "_CPhysical"
    IID iid;
    const MemberInfo* members;
    std::uint32_t member_count;
};

struct ClassInfo {
    const char* name;    // e.g. "CPhysical"
    CLSID clsid;
    const char* progid;  // e.g. "TarnVTeeDownCableTray.CPhysical"
    const char* threading_model;  // "Apartment"
    InterfaceInfo default_interface;
    const InterfaceInfo* other_interfaces;  // further interfaces the class implements (by name and id)
    std::uint32_t other_interface_count;
    CreatorFn create;
};

struct TypeLibReference {
    const char* name;
    GUID libid;
    std::uint16_t major;
    std::uint16_t minor;
};

struct TypeLibInfo {
    const char* name;
    GUID libid;
    std::uint16_t major;
    std::uint16_t minor;
    std::uint32_t lcid;
    const char* help_string;
    const TypeLibReference* imports;
    std::uint32_t import_count;
};

inline constexpr std::uint32_t kModuleInfoVersion = 1;

struct ModuleInfo {
    std::uint32_t info_version;  // kModuleInfoVersion
    const char* file_version;
    const char* product_version;
    bool ole_self_register;  // the "OLESelfRegister" mark of the version information
    TypeLibInfo type_library;
    const ClassInfo* classes;
    std::uint32_t class_count;
};

// The implementations behind the exported entry points. `self` is an address inside the
// library, from which its own path is found (dladdr).
HRESULT module_register_server(const ModuleInfo& info, const void* self) noexcept;
HRESULT module_unregister_server(const ModuleInfo& info, const void* self) noexcept;
HRESULT module_get_class_object(const ModuleInfo& info, const CLSID& clsid, const IID& iid, void** object) noexcept;
HRESULT module_can_unload_now() noexcept;

}  // namespace platform

#define PLATFORM_EXPORT extern "C" __attribute__((visibility("default")))

#define PLATFORM_DEFINE_MODULE(info)                                                                              \
    PLATFORM_EXPORT ::platform::HRESULT DllRegisterServer() {                                                     \
        return ::platform::module_register_server(info, reinterpret_cast<const void*>(&DllRegisterServer));      \
    }                                                                                                             \
    PLATFORM_EXPORT ::platform::HRESULT DllUnregisterServer() {                                                   \
        return ::platform::module_unregister_server(info, reinterpret_cast<const void*>(&DllRegisterServer));    \
    }                                                                                                             \
    PLATFORM_EXPORT ::platform::HRESULT DllGetClassObject(const ::platform::CLSID& clsid,                         \
                                                          const ::platform::IID& iid, void** object) {            \
        return ::platform::module_get_class_object(info, clsid, iid, object);                                     \
    }                                                                                                             \
    PLATFORM_EXPORT ::platform::HRESULT DllCanUnloadNow() { return ::platform::module_can_unload_now(); }
