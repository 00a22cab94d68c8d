// What a library file tells about itself, and calling its self-registration entry points.
#include "platform/library.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "platform/bounded_input.h"
#include "runtime_internal.h"

namespace platform {

namespace {

// Constructing a std::string from a null pointer is undefined, so each optional C string of the
// module's tables is copied through here.
std::string text(const char* s) { return s ? s : ""; }

InterfaceDescription describe_interface(const InterfaceInfo& info) {
    InterfaceDescription d{text(info.name), info.iid, {}};
    for (std::uint32_t i = 0; info.members && i < info.member_count; ++i)
        d.members.push_back({text(info.members[i].name), split_parameters(text(info.members[i].parameters))});
    return d;
}

std::string absolute_path(std::string_view path) {
    const std::string given(path);
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(given.c_str(), nullptr), &std::free);
    if (!real)
        throw_hresult(CO_E_DLLNOTFOUND, "cannot find the library '" + text_prefix(given, 256) + "': " +
                                            std::error_code(errno, std::generic_category()).message());
    return real.get();
}

using EntryFn = HRESULT (*)();

// Calls the self-registration entry point `entry` of a marked library.
HRESULT self_register(std::string_view given, const char* entry, std::vector<std::string>* lines) noexcept {
    return guarded([&]() -> HRESULT {
        const std::string path = absolute_path(given);
        check_self_register_mark(read_module_file(path).ole_self_register, path);
        LibraryUse library(path);
        const auto fn = reinterpret_cast<EntryFn>(library.symbol(entry));
        if (!fn) throw_hresult(CO_E_ERRORINDLL, "the library '" + path + "' does not export " + entry);
        clear_registration_lines();
        set_last_error({});
        const HRESULT hr = fn();
        std::vector<std::string> written = take_registration_lines();
        if (lines) *lines = std::move(written);
        if (FAILED(hr) && last_error().empty())
            set_last_error(std::string(entry) + " of '" + path + "' failed with " + describe_hresult(hr));
        return hr;
    });
}

}  // namespace

std::vector<std::string> split_parameters(std::string_view all) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(',', start);
        if (end == std::string_view::npos) end = all.size();
        const std::size_t first = all.find_first_not_of(' ', start);
        const std::size_t last = all.find_last_not_of(' ', end - 1);
        if (first < end && last != std::string_view::npos && last >= first)
            names.emplace_back(all.substr(first, last - first + 1));
        start = end + 1;
    }
    return names;
}

void check_module_format(std::uint32_t version, const std::string& path) {
    if (version != kModuleInfoVersion)
        throw_hresult(TYPE_E_CANTLOADLIBRARY, "the library '" + path + "' describes itself in format " +
                                                  std::to_string(version) + "; this platform reads format " +
                                                  std::to_string(kModuleInfoVersion));
}

void check_module_format(const ModuleInfo& info, const std::string& path) { check_module_format(info.info_version, path); }

void check_self_register_mark(bool marked, const std::string& path) {
    if (!marked)
        throw_hresult(SELFREG_E_CLASS, "the library '" + path +
                                           "' does not carry the OLESelfRegister mark: it is not self-registering");
}

LibraryDescription describe_module(const ModuleInfo& info) {
    LibraryDescription d;
    d.file_version = text(info.file_version);
    d.product_version = text(info.product_version);
    d.ole_self_register = info.ole_self_register;
    const TypeLibInfo& t = info.type_library;
    TypeLibDescription& tlb = d.type_library;
    tlb.name = text(t.name);
    tlb.libid = t.libid;
    tlb.major = t.major;
    tlb.minor = t.minor;
    tlb.lcid = t.lcid;
    tlb.help_string = text(t.help_string);
    for (std::uint32_t i = 0; t.imports && i < t.import_count; ++i)
        tlb.imports.push_back({text(t.imports[i].name), t.imports[i].libid, t.imports[i].major, t.imports[i].minor});
    for (std::uint32_t i = 0; info.classes && i < info.class_count; ++i) {
        const ClassInfo& c = info.classes[i];
        // The initializers follow the member order of ClassDescription; the last one starts empty
        // and is filled by the loop below.
        ClassDescription cd{text(c.name), c.clsid, text(c.progid), text(c.threading_model),
                            describe_interface(c.default_interface), {}};
        for (std::uint32_t k = 0; c.other_interfaces && k < c.other_interface_count; ++k)
            cd.other_interfaces.push_back(describe_interface(c.other_interfaces[k]));
        tlb.classes.push_back(std::move(cd));
    }
    return d;
}

HRESULT describe_library(std::string_view path, LibraryDescription* description) noexcept {
    if (!description) return E_POINTER;
    return guarded([&] { *description = read_module_file(absolute_path(path)); });
}

HRESULT register_library(std::string_view path, std::vector<std::string>* lines) noexcept {
    return self_register(path, "DllRegisterServer", lines);
}

HRESULT unregister_library(std::string_view path, std::vector<std::string>* lines) noexcept {
    // Unregistering takes the same path as registering, so the file must still exist, load and
    // carry the mark.
    return self_register(path, "DllUnregisterServer", lines);
}

}  // namespace platform
