// The component registry: a tree of keys, each holding named text values, kept in one JSON
// file. It is laid out as the operating system's registry of classes (the keys under
// HKEY_CLASSES_ROOT) so that a library's registration writes the same keys it would write
// there.
//
// The file is SYMBOL_REGISTRY when that variable is set; otherwise
// $XDG_DATA_HOME/cable-tray-symbols/registry, or ~/.local/share/cable-tray-symbols/registry
// when XDG_DATA_HOME is unset, empty or relative. A missing file is an empty registry.
//
// Key paths join key names with backslashes ("CLSID\{...}\InprocServer32"); names are
// matched ignoring the case of ASCII letters and keep the case in which they were first
// written. The value name "" is a key's default value.
//
// Every change is made under an exclusive lock (flock on the file's name with ".lock"
// appended) and written as a new file that is renamed over the old one, so several processes
// may register at once and a reader sees either the old or the new registry, never a mix.
// A file that cannot be read or parsed fails every operation with REGDB_E_READREGDB (and
// last_error() names the file); nothing ever writes over such a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/exports.h"
#include "platform/hresult.h"
#include "platform/runtime.h"

namespace platform {

// The registry file in use now (the environment is read on every call).
PLATFORM_API std::string registry_path();

// Value `name` of `key`; REGDB_E_KEYMISSING when the key or the value is absent.
PLATFORM_API HRESULT registry_get_value(std::string_view key, std::string_view name, std::string* data) noexcept;
// The names of the subkeys of `key` ("" is the root), in the file's order.
PLATFORM_API HRESULT registry_get_subkeys(std::string_view key, std::vector<std::string>* names) noexcept;

// One class registered under CLSID, as a `list` command shows it; a part the registry lacks
// is empty.
struct RegisteredClass {
    std::string progid;
    std::string clsid;  // "{XXXXXXXX-...}" as written in the registry
    std::string name;   // the default value of the class key
    std::string threading_model;
    std::string path;   // the library that serves it (InprocServer32)
};
// Every class under CLSID, ordered by programmatic id.
PLATFORM_API HRESULT registry_list_classes(std::vector<RegisteredClass>* classes) noexcept;

// Registers the classes, interfaces and type library of a module served by the library at
// `library_path` (absolute): for each class CLSID\{clsid} (the class name) with
// InprocServer32 (the path, ThreadingModel), ProgID and TypeLib, and <progid>\CLSID; the type
// library under TypeLib\{libid}\<version>; each class's default interface under
// Interface\{iid}. `written`, when given, receives one line of text per value written.
// A module without the OLESelfRegister mark is refused with SELFREG_E_CLASS.
PLATFORM_API HRESULT registry_register_module(const ModuleInfo& info, std::string_view library_path,
                                              std::vector<std::string>* written) noexcept;
// Removes the values that registering the same module at the same path writes (a value
// that another registration has changed since stays), then every key left empty.
// `removed` receives one line per value removed.
PLATFORM_API HRESULT registry_unregister_module(const ModuleInfo& info, std::string_view library_path,
                                                std::vector<std::string>* removed) noexcept;

}  // namespace platform
