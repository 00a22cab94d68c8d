// register, unregister and list: the commands over the component registry.
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "host_interfaces/symbol_services.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "registry_lookup.h"

namespace symbol_host {

using nlohmann::json;

namespace {

// What identifies the registry file as it stands: a registration that changes anything
// writes a new file and renames it over the old one, so an unchanged stamp means nothing
// was written.
struct FileStamp {
    // Stays false when stat fails, in which case the status fields carry no meaning.
    bool exists = false;
    struct stat status {};
    // Two missing files count as equal without looking at their status. For two existing files a
    // single difference is enough: a replacement renamed into place normally shows a new inode
    // number even if its size and time match.
    bool operator==(const FileStamp& other) const {
        if (exists != other.exists) return false;
        if (!exists) return true;
        return status.st_dev == other.status.st_dev && status.st_ino == other.status.st_ino &&
               status.st_size == other.status.st_size && status.st_mtim.tv_sec == other.status.st_mtim.tv_sec &&
               status.st_mtim.tv_nsec == other.status.st_mtim.tv_nsec;
    }
};

// Follows symbolic links, as stat does, so the stamp describes the file a link points to.
FileStamp stamp_of(const std::string& path) {
    FileStamp stamp;
    stamp.exists = ::stat(path.c_str(), &stamp.status) == 0;
    return stamp;
}

// "LIBRARY (version V, N classes)" from the library's own description.
std::string library_summary(const std::string& library, const platform::LibraryDescription& description) {
    const auto classes = description.type_library.classes.size();
    return library + " (version " + description.file_version + ", " + std::to_string(classes) +
           (classes == 1 ? " class)" : " classes)");
}

}  // namespace

// Reads the library's description, stamps the registry file, runs the registration or its reverse,
// then stamps again to learn whether anything was written. Success returns 0 even when nothing
// changed; failures leave as SetupError through registry_failure, which does not return.
int register_command(const std::string& library, bool unregister, bool verbose, bool as_json, std::ostream& out) {
    // Both names are checked before the registry is touched, so a refusal here leaves it as it
    // was.
    require_printable(library, "the library's name", as_json);
    require_printable(platform::registry_path(), "the registry's name", as_json);
    platform::LibraryDescription description;
    // Describing comes first: a library that cannot be described is refused before any
    // registration is tried, and the version and class count are at hand for the report.
    platform::HRESULT hr = platform::describe_library(library, &description);
    const std::string refused = std::string(unregister ? "cannot unregister " : "cannot register ") + quoted_prefix(library);
    if (platform::FAILED(hr)) registry_failure(refused, hr);
    const std::string registry = platform::registry_path();
    // Has to be taken before the next call, since the comparison afterwards needs the earlier
    // state.
    const FileStamp before = stamp_of(registry);
    std::vector<std::string> lines;
    hr = unregister ? platform::unregister_library(library, &lines) : platform::register_library(library, &lines);
    if (platform::FAILED(hr)) registry_failure(refused, hr);
    const bool changed = !(stamp_of(registry) == before);
    // The JSON form lists the lines regardless of --verbose and of whether the file changed;
    // "changed" tells the reader which case it was. The key is "removed" or "written" according to
    // the command.
    if (as_json) {
        out << json{{"library", library},
                    {"registry", registry},
                    {"version", description.file_version},
                    {"classes", description.type_library.classes.size()},
                    {"changed", changed},
                    {unregister ? "removed" : "written", lines}}
                   .dump(2)
            << "\n";
        return 0;
    }
    const std::string what = library_summary(library, description);
    if (!changed)
        out << what << (unregister ? " is not registered in " : " is already registered as it stands in ") << registry
            << "; nothing changed\n";
    else
        out << (unregister ? "Unregistered " : "Registered ") << what << (unregister ? " from " : " in ") << registry
            << "\n";
    // The summary form lists the values only after a real change, so the list never contradicts
    // "nothing changed".
    if (verbose && changed)
        for (const auto& line : lines) out << "  " << (unregister ? "- " : "+ ") << line << "\n";
    return 0;
}

namespace {

enum class ClassKind { definition, aspect, other, unreadable };

// Whether each class is a symbol definition (it implements IJDUserSymbolServices), an aspect
// class of a library that serves a definition, some other class, or one whose library cannot
// be read; from the description each library carries.
std::vector<ClassKind> kinds_of(const std::vector<platform::RegisteredClass>& classes) {
    // Keyed by library path. An empty optional records a library that was tried and could not be
    // read.
    std::map<std::string, std::optional<platform::LibraryDescription>> libraries;
    for (const auto& c : classes) {
        // Several classes often share one library, so each path is described only once.
        if (libraries.count(c.path)) continue;
        platform::LibraryDescription description;
        // The entry is created before the library is read, so a failure still leaves an empty one
        // behind and the lookup with at() below cannot throw.
        auto& entry = libraries[c.path];
        if (platform::SUCCEEDED(platform::describe_library(c.path, &description))) entry = std::move(description);
    }
    // The interface may be declared as the class's default or among its others, so both places are
    // searched.
    const auto is_definition = [](const platform::ClassDescription& c) {
        if (c.default_interface.iid == host::IJDUserSymbolServices::iid) return true;
        return std::any_of(c.other_interfaces.begin(), c.other_interfaces.end(),
                           [](const auto& i) { return i.iid == host::IJDUserSymbolServices::iid; });
    };
    // One kind is added per class in the same order, which lets callers match the two vectors by
    // index.
    std::vector<ClassKind> kinds;
    for (const auto& c : classes) {
        const auto& library = libraries.at(c.path);
        if (!library) {
            kinds.push_back(ClassKind::unreadable);
            continue;
        }
        const auto& described = library->type_library.classes;
        const auto clsid = platform::try_parse_guid(c.clsid);
        // A class id that does not parse matches nothing, so the class ends up as other, just like
        // one its library does not describe.
        const auto self = std::find_if(described.begin(), described.end(),
                                       [&](const auto& d) { return clsid && d.clsid == *clsid; });
        const bool serves_definition = std::any_of(described.begin(), described.end(), is_definition);
        // In a library with three described classes of which one implements the interface, that
        // one is a definition and the other two are aspects. If none implements it, all three are
        // other.
        if (self != described.end() && is_definition(*self)) kinds.push_back(ClassKind::definition);
        else if (self != described.end() && serves_definition) kinds.push_back(ClassKind::aspect);
        else kinds.push_back(ClassKind::other);
    }
    return kinds;
}

// These names are the values of "kind" in the JSON listing, so changing one changes what its
// readers see.
const char* kind_name(ClassKind kind) {
    switch (kind) {
        case ClassKind::definition: return "definition";
        case ClassKind::aspect: return "aspect";
        case ClassKind::other: return "other";
        case ClassKind::unreadable: return "unreadable";
    }
    // Needed for a value outside the enumerators. The switch has no default, so compilers can warn
    // when a new kind is left out.
    return "other";
}

}  // namespace

// Reads the classes, sorts them into kinds, and prints either one JSON array or headed groups. A
// library that cannot be read does not fail the command; its classes are listed as unreadable.
int list_command(bool as_json, std::ostream& out) {
    std::vector<platform::RegisteredClass> classes;
    const platform::HRESULT hr = platform::registry_list_classes(&classes);
    if (platform::FAILED(hr)) registry_failure("cannot read the registry", hr);
    const std::vector<ClassKind> kinds = kinds_of(classes);
    // Handled before the empty check, so an empty registry gives an empty array here and not a
    // sentence.
    if (as_json) {
        json j = json::array();
        for (std::size_t i = 0; i < classes.size(); ++i) {
            const auto& c = classes[i];
            j.push_back({{"progid", c.progid}, {"clsid", c.clsid}, {"threadingModel", c.threading_model},
                         {"path", c.path}, {"kind", kind_name(kinds[i])}});
        }
        out << j.dump(2) << "\n";
        return 0;
    }
    if (classes.empty()) {
        out << "No classes are registered in " << platform::registry_path() << "\n";
        return 0;
    }
    // The order here is the order of printing. Each class has exactly one kind, so it appears
    // under one heading; a new kind needs a row here or its classes would be missing from the
    // summary.
    const std::pair<ClassKind, const char*> groups[] = {
        {ClassKind::definition, "Symbol definitions (describe and draw take these):"},
        {ClassKind::aspect, "Aspect classes (a definition draws each aspect through one of these):"},
        {ClassKind::other, "Other classes:"},
        {ClassKind::unreadable, "Classes whose library cannot be read:"},
    };
    for (const auto& [kind, heading] : groups) {
        // A heading without classes is left out.
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
        out << heading << "\n";
        // Scanning by index keeps the registry's order within each group.
        for (std::size_t i = 0; i < classes.size(); ++i) {
            if (kinds[i] != kind) continue;
            const auto& c = classes[i];
            out << "  " << c.progid << "  " << c.clsid << "  " << c.threading_model << "  " << c.path << "\n";
        }
    }
    return 0;
}

}  // namespace symbol_host
