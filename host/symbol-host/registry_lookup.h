// What the registry says of a programmatic id: its class id and the library that serves it.
#pragma once

#include <string>

#include "platform/guid.h"
#include "platform/hresult.h"

namespace symbol_host {

// The class id registered for `progid` (a class id in braces stands for itself); SetupError
// when it is not registered.
platform::CLSID clsid_of(const std::string& progid);

// The library path registered for the class of `progid` (its InprocServer32); SetupError
// when it is not registered.
std::string library_path_of(const std::string& progid);

// Throws SetupError saying `what`, then why the registry failed with `hr` (the platform's
// last error, else the code).
[[noreturn]] void registry_failure(const std::string& what, platform::HRESULT hr);

}  // namespace symbol_host
