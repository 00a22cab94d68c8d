/*
 * Resolves a programmatic id in two steps: first to the text of its class id, then either to a
 * parsed id or to the library path stored under that class. Failed registry reads go through
 * registry_failure, so callers get a value or a SetupError.
 */
#include "registry_lookup.h"

#include "platform/error.h"
#include "platform/registry.h"
#include "setup_error.h"

namespace symbol_host {

void registry_failure(const std::string& what, platform::HRESULT hr) {
    // Fetched first, before another platform call could replace it.
    const std::string why = platform::last_error();
    throw SetupError(what + ": " + (why.empty() ? platform::describe_hresult(hr) : why));
}

namespace {

// The class id of `progid` as the registry writes it.
std::string registered_clsid(const std::string& progid) {
    // A class id given directly is returned without asking the registry, so it may be
    // unregistered.
    if (platform::try_parse_guid(progid)) return progid;
    std::string clsid;
    const platform::HRESULT hr = platform::registry_get_value(progid + "\\CLSID", "", &clsid);
    if (platform::FAILED(hr)) registry_failure(quoted_prefix(progid) + " is not registered", hr);
    return clsid;
}

}  // namespace

platform::CLSID clsid_of(const std::string& progid) {
    const std::string clsid = registered_clsid(progid);
    // The text may come from the registry file, so it can be malformed even though the lookup
    // succeeded.
    const auto parsed = platform::try_parse_guid(clsid);
    if (!parsed)
        throw SetupError(quoted_prefix(progid) + " is registered with the malformed class id " + quoted_prefix(clsid));
    return *parsed;
}

std::string library_path_of(const std::string& progid) {
    const std::string clsid = registered_clsid(progid);
    std::string path;
    // The key uses the class id text as it was given or stored.
    const platform::HRESULT hr = platform::registry_get_value("CLSID\\" + clsid + "\\InprocServer32", "", &path);
    if (platform::FAILED(hr)) registry_failure(quoted_prefix(progid) + " has no library", hr);
    return path;
}

}  // namespace symbol_host
