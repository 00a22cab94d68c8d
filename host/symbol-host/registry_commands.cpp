// register, unregister and list: the commands over the component registry.
#include <ostream>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "summary.h"

namespace symbol_host {

using nlohmann::json;

namespace {

[[noreturn]] void registry_failure(const std::string& what, platform::HRESULT hr) {
    const std::string why = platform::last_error();
    throw SetupError(what + ": " + (why.empty() ? platform::describe_hresult(hr) : why));
}

}  // namespace

int register_command(const std::string& library, bool unregister, bool as_json, std::ostream& out) {
    require_printable(library, "the library's name", as_json);
    require_printable(platform::registry_path(), "the registry's name", as_json);
    std::vector<std::string> lines;
    const platform::HRESULT hr =
        unregister ? platform::unregister_library(library, &lines) : platform::register_library(library, &lines);
    if (platform::FAILED(hr)) registry_failure(std::string(unregister ? "cannot unregister " : "cannot register ") + quoted_prefix(library), hr);
    if (as_json) {
        out << json{{"library", library},
                    {"registry", platform::registry_path()},
                    {unregister ? "removed" : "written", lines}}
                   .dump(2)
            << "\n";
    } else {
        out << (unregister ? "Unregistered " : "Registered ") << library << " in " << platform::registry_path() << "\n";
        for (const auto& line : lines) out << "  " << (unregister ? "- " : "+ ") << line << "\n";
    }
    return 0;
}

int list_command(bool as_json, std::ostream& out) {
    std::vector<platform::RegisteredClass> classes;
    const platform::HRESULT hr = platform::registry_list_classes(&classes);
    if (platform::FAILED(hr)) registry_failure("cannot read the registry", hr);
    if (as_json) {
        json j = json::array();
        for (const auto& c : classes)
            j.push_back({{"progid", c.progid}, {"clsid", c.clsid}, {"threadingModel", c.threading_model}, {"path", c.path}});
        out << j.dump(2) << "\n";
    } else {
        for (const auto& c : classes)
            out << c.progid << "  " << c.clsid << "  " << c.threading_model << "  " << c.path << "\n";
    }
    return 0;
}

std::string library_path_of(const std::string& progid) {
    std::string clsid;
    platform::HRESULT hr = platform::registry_get_value(progid + "\\CLSID", "", &clsid);
    if (platform::FAILED(hr)) registry_failure("'" + progid + "' is not registered", hr);
    std::string path;
    hr = platform::registry_get_value("CLSID\\" + clsid + "\\InprocServer32", "", &path);
    if (platform::FAILED(hr)) registry_failure("'" + progid + "' has no library", hr);
    return path;
}

}  // namespace symbol_host
