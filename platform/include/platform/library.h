// What a library file tells about itself (its version information and type library, read
// from the module description in its file, without loading it), and its self-registration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exports.h"
#include "platform/guid.h"
#include "platform/hresult.h"
#include "platform/runtime.h"

namespace platform {

struct MemberDescription {
    std::string name;
    std::vector<std::string> parameters;  // in order
};

struct InterfaceDescription {
    std::string name;
    IID iid;
    std::vector<MemberDescription> members;
};

struct ClassDescription {
    std::string name;
    CLSID clsid;
    std::string progid;
    std::string threading_model;
    InterfaceDescription default_interface;
    std::vector<InterfaceDescription> other_interfaces;
};

struct TypeLibImport {
    std::string name;
    GUID libid;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
};

struct TypeLibDescription {
    std::string name;
    GUID libid;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint32_t lcid = 0;
    std::string help_string;
    std::vector<TypeLibImport> imports;
    std::vector<ClassDescription> classes;
};

struct LibraryDescription {
    std::string path;  // absolute; empty when described from a ModuleInfo alone
    std::string file_version;
    std::string product_version;
    bool ole_self_register = false;
    TypeLibDescription type_library;
};

// A plain copy of a module's description (a null text becomes "", a null table no rows).
PLATFORM_API LibraryDescription describe_module(const ModuleInfo& info);

// Reads the module description from the library file at `path` as data, without loading the
// library (none of its code runs). CO_E_DLLNOTFOUND when there is no such file,
// CO_E_ERRORINDLL when it is no shared library, TYPE_E_CANTLOADLIBRARY when it carries no
// description this platform reads (none, a damaged one, another format); last_error() names
// the path.
PLATFORM_API HRESULT describe_library(std::string_view path, LibraryDescription* description) noexcept;
// The description held in `bytes`, laid out as in a library's file (module_description.h);
// TYPE_E_CANTLOADLIBRARY when they are damaged.
PLATFORM_API HRESULT describe_module_bytes(std::string_view bytes, LibraryDescription* description) noexcept;

// Registers a library through its own DllRegisterServer (or unregisters it through
// DllUnregisterServer), after reading its OLESelfRegister mark from the file: a library
// without the mark is refused with SELFREG_E_CLASS before it is loaded. `lines`, when
// given, receives what the library's registration wrote to (or removed from) the registry.
PLATFORM_API HRESULT register_library(std::string_view path, std::vector<std::string>* lines) noexcept;
PLATFORM_API HRESULT unregister_library(std::string_view path, std::vector<std::string>* lines) noexcept;

}  // namespace platform
