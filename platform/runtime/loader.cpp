// Creating instances by class id or programmatic id: the process's own class table first,
// then the registry and the library it names, loaded once per path.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "platform/bounded_input.h"
#include "platform/registry.h"
#include "platform/unknown.h"
#include "runtime_internal.h"

namespace platform {

struct Library {
    void* handle = nullptr;
    int users = 0;  // LibraryUse objects alive; a library in use is never unloaded
    // When DllCanUnloadNow first answered S_OK with the loader not handing the library out
    // since; nothing while it is in use.
    std::optional<std::chrono::steady_clock::time_point> idle_since;
};

namespace {

using GetClassObjectFn = HRESULT (*)(const CLSID&, const IID&, void**);
using CanUnloadNowFn = HRESULT (*)();

struct LibraryTable {
    std::mutex mutex;
    std::map<std::string, Library> by_path;
};

LibraryTable& libraries() {
    // Never destroyed: unloading libraries from a static destructor would run their code
    // after the rest of the program is gone. What is still loaded at exit stays loaded.
    static auto* table = new LibraryTable;
    return *table;
}

}  // namespace

void* open_library(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0)
        throw_hresult(CO_E_DLLNOTFOUND, "the library '" + text_prefix(path, 256) + "' does not exist");
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        throw_hresult(CO_E_ERRORINDLL, "cannot load the library '" + text_prefix(path, 256) + "': " + (why ? why : "unknown reason"));
    }
    return handle;
}

// The table's lock is held while a library is first opened, so that two threads asking for
// the same path load it once. A library's static constructors must therefore not create
// instances from the registry.
LibraryUse::LibraryUse(const std::string& path) {
    auto& table = libraries();
    std::lock_guard lock(table.mutex);
    auto it = table.by_path.find(path);
    if (it == table.by_path.end()) {
        void* handle = open_library(path);
        it = table.by_path.emplace(path, Library{handle, 0, std::nullopt}).first;
    }
    ++it->second.users;
    it->second.idle_since.reset();
    library_ = &it->second;
    path_ = &it->first;
}

LibraryUse::~LibraryUse() {
    std::lock_guard lock(libraries().mutex);
    --library_->users;
}

void* LibraryUse::symbol(const char* name) const { return ::dlsym(library_->handle, name); }
const std::string& LibraryUse::path() const { return *path_; }

HRESULT create_instance(const CLSID& clsid, const IID& iid, void** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    return guarded([&] {
        if (CreatorFn create = find_process_class(clsid)) {
            const HRESULT hr = create(iid, object);
            if (FAILED(hr))
                throw_hresult(hr, "creating the class " + to_string(clsid) + " failed with " + describe_hresult(hr));
            return;
        }
        // Formed only past the class table: the host's own classes are created by the
        // thousand and their creation needs no text.
        const std::string cls = to_string(clsid);
        const auto path = registry_value("CLSID\\" + cls + "\\InprocServer32", "");
        if (!path || path->empty())
            throw_hresult(REGDB_E_CLASSNOTREG,
                          "the class " + cls + " is not registered (registry '" + registry_path() + "')");
        LibraryUse library(*path);
        const auto get_class_object = reinterpret_cast<GetClassObjectFn>(library.symbol("DllGetClassObject"));
        if (!get_class_object)
            throw_hresult(CO_E_ERRORINDLL, "the library '" + *path + "' does not export DllGetClassObject");
        // Declared after `library`, so that the class object is released while its library
        // is still held.
        com_ptr<IClassFactory> factory;
        HRESULT hr = get_class_object(clsid, IClassFactory::iid, factory.put_void());
        if (SUCCEEDED(hr) && !factory) hr = E_NOINTERFACE;
        if (FAILED(hr))
            throw_hresult(hr, "the library '" + *path + "' gives no class object for " + cls + ": " +
                                  describe_hresult(hr));
        hr = factory->CreateInstance(nullptr, iid, object);
        if (FAILED(hr))
            throw_hresult(hr, "the library '" + *path + "' failed to create " + cls + ": " + describe_hresult(hr));
    });
}

HRESULT clsid_from_progid(std::string_view progid, CLSID* clsid) noexcept {
    if (!clsid) return E_POINTER;
    return guarded([&] {
        // The class table's lookup forms a text too, so it runs under the guard.
        if (find_process_progid(progid, clsid)) return;
        const std::string name(progid);
        // A backslash would address another key than the programmatic id's.
        std::optional<std::string> text;
        if (!name.empty() && name.find('\\') == std::string::npos) text = registry_value(name + "\\CLSID", "");
        if (!text)
            throw_hresult(REGDB_E_CLASSNOTREG, "the programmatic id '" + text_prefix(name) + "' is not registered (registry '" +
                                                   registry_path() + "')");
        const auto parsed = try_parse_guid(*text);
        if (!parsed)
            throw_hresult(REGDB_E_INVALIDVALUE,
                          "the class id '" + *text + "' registered for '" + text_prefix(name) + "' is not a class id");
        *clsid = *parsed;
    });
}

HRESULT create_instance(std::string_view progid, const IID& iid, void** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    CLSID clsid;
    const HRESULT hr = clsid_from_progid(progid, &clsid);
    if (FAILED(hr)) return hr;
    return create_instance(clsid, iid, object);
}

// DllCanUnloadNow answers S_OK as soon as the last object's destructor has dropped the
// module's count, but that destructor, and the Release that called it, still run in the
// library for a few instructions; unloading then would pull the code from under them. So a
// library is unloaded only when it has answered S_OK twice, `delay` apart, and the loader
// has not handed it out in between: once it answered S_OK, only the loader (which resets the
// wait) can reach its code again, and what was still finishing has had `delay` to leave.
//
// Counting every call into a library while it runs would close that gap without waiting, but
// it puts one shared counter on every call of every object, on every thread: the cache line
// the module counts were striped to avoid. And the decrement of such a counter is itself code
// of the library that runs before the call returns, so it still needs a grace period.
void free_unused_libraries(std::chrono::milliseconds delay) noexcept {
    const auto now = std::chrono::steady_clock::now();
    auto& table = libraries();
    std::lock_guard lock(table.mutex);
    for (auto it = table.by_path.begin(); it != table.by_path.end();) {
        Library& library = it->second;
        const auto can_unload = reinterpret_cast<CanUnloadNowFn>(::dlsym(library.handle, "DllCanUnloadNow"));
        if (library.users != 0 || !can_unload || can_unload() != S_OK) {
            library.idle_since.reset();
        } else if (!library.idle_since) {
            library.idle_since = now;
        } else if (now - *library.idle_since >= delay) {
            ::dlclose(library.handle);
            it = table.by_path.erase(it);
            continue;
        }
        ++it;
    }
}

}  // namespace platform
