// Shared between the parts of the runtime library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/exports.h"
#include "platform/library.h"
#include "platform/runtime.h"

namespace platform {

// The explanation of the exception being handled. Call only inside a catch block.
std::string current_exception_text();

// Inside the runtime a failure is a ComError carrying its code and an explanation. Every
// function of the runtime's API runs its body through `guarded`, which returns the code (as
// every boundary does) and keeps the explanation for last_error().
template <class Body>
HRESULT guarded(Body&& body) noexcept {
    return boundary([&] {
        try {
            return body();
        } catch (...) {
            set_last_error(current_exception_text());
            throw;
        }
    });
}

// ---- class table ----

// The creator of a class offered by this process, or nullptr.
CreatorFn find_process_class(const CLSID& clsid);
bool find_process_progid(std::string_view progid, CLSID* clsid);

// ---- registry ----

// Value `name` of `key`, nothing when absent; throws REGDB_E_READREGDB for a damaged file.
std::optional<std::string> registry_value(std::string_view key, std::string_view name);

// The lines of the latest registration or unregistration made on this thread, so that
// register_library can hand on what the library's own DllRegisterServer wrote.
void clear_registration_lines();
std::vector<std::string> take_registration_lines();

// ---- library files ----

// "a, b, c" as {"a", "b", "c"}.
std::vector<std::string> split_parameters(std::string_view list);

// The module description in the file of the library at the absolute path `path`, read as
// data (nothing of the library is loaded): CO_E_DLLNOTFOUND when there is no such file,
// CO_E_ERRORINDLL when it is no shared library, TYPE_E_CANTLOADLIBRARY when it carries no
// description, a damaged one or one of another format.
LibraryDescription read_module_file(const std::string& path);
// The description in `bytes` as module_description::encode writes it; `path` names where
// they came from in the message. Throws TYPE_E_CANTLOADLIBRARY on any damage.
LibraryDescription decode_module_description(std::string_view bytes, const std::string& path);

// Throws TYPE_E_CANTLOADLIBRARY unless the module describes itself in the format this
// platform reads; `path` names the library in the message.
void check_module_format(const ModuleInfo& info, const std::string& path);
void check_module_format(std::uint32_t version, const std::string& path);
// Throws SELFREG_E_CLASS for a library without the OLESelfRegister mark.
void check_self_register_mark(bool marked, const std::string& path);

// ---- loader ----

// dlopen of a library file (RTLD_NOW | RTLD_LOCAL): throws CO_E_DLLNOTFOUND when there is
// no such file and CO_E_ERRORINDLL (with dlerror's reason) when it cannot be loaded.
void* open_library(const std::string& path);

struct Library;

// One library of the loader's table, kept loaded while this object lives (free_unused_libraries
// passes over a library in use). Loads the library on first use: throws CO_E_DLLNOTFOUND or
// CO_E_ERRORINDLL naming the path.
class LibraryUse {
public:
    explicit LibraryUse(const std::string& path);
    ~LibraryUse();
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;

    // The exported symbol `name`, or nullptr.
    void* symbol(const char* name) const;
    const std::string& path() const;

private:
    Library* library_;
    const std::string* path_;
};

}  // namespace platform
