// The component registry file: reading it, changing it under a lock with an atomic rename,
// and the keys that registering a module writes.
#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <limits.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/ascii_case.h"
#include "platform/bounded_input.h"
#include "platform/library.h"
#include "runtime_internal.h"

namespace platform {

namespace {

using json = nlohmann::json;

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// Key and value names are matched as the registry matches them: ignoring ASCII case.
bool same_name(std::string_view a, std::string_view b) { return equals_ascii_ignore_case(a, b); }

std::vector<std::string> split_key(std::string_view path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// ---- the tree ----
//
// A key is a JSON object {"values": {name: text, ...}, "keys": {name: key, ...}}; a member is
// left out when it would be empty. The file holds the root key.

// Keys nest a handful of levels deep; a file nested far deeper is not one we wrote.
constexpr std::size_t kMaxDepth = 64;

// The longest key path or name that a message quotes in full.
constexpr std::size_t kQuotedLength = 256;

// The path of the subkey `name` of the key at `parent`, cut to what a message quotes, so that
// long names nested deep cost no more than their own length.
std::string subkey_path(const std::string& parent, const std::string& name) {
    if (parent.size() > kQuotedLength) return parent;  // already cut
    const std::string head = text_prefix(name, kQuotedLength);
    return text_prefix(parent.empty() ? head : parent + "\\" + head, kQuotedLength);
}

// The first thing in `root` that is not shaped as a key, as text; nothing when it is sound.
// Walks the tree with its own stack, so that no file can exhaust the reader's.
std::optional<std::string> fault_in(const json& root) {
    struct Pending {
        const json* key;
        std::string path;  // the key's path, "" for the root
        std::size_t depth;
    };
    std::vector<Pending> pending{{&root, "", 0}};
    while (!pending.empty()) {
        const Pending p = std::move(pending.back());
        pending.pop_back();
        const std::string where = p.path.empty() ? "the root key" : "key '" + p.path + "'";
        if (!p.key->is_object()) return where + " is not a key";
        if (p.depth > kMaxDepth) return where + " is nested deeper than " + std::to_string(kMaxDepth) + " keys";
        for (auto it = p.key->begin(); it != p.key->end(); ++it) {
            if (it.key() == "values" && it->is_object()) {
                for (auto v = it->begin(); v != it->end(); ++v)
                    if (!v->is_string())
                        return "value '" + text_prefix(v.key(), kQuotedLength) + "' of " + where + " is not text";
            } else if (it.key() == "keys" && it->is_object()) {
                for (auto k = it->begin(); k != it->end(); ++k)
                    pending.push_back({&*k, subkey_path(p.path, k.key()), p.depth + 1});
            } else {
                return where + " has an unexpected member '" + text_prefix(it.key(), kQuotedLength) + "'";
            }
        }
    }
    return std::nullopt;
}

// The subkey `name` of `key`, or nullptr; Json is json or const json.
template <class Json>
Json* child(Json& key, std::string_view name) {
    const auto keys = key.find("keys");
    if (keys == key.end()) return nullptr;
    for (auto it = keys->begin(); it != keys->end(); ++it)
        if (same_name(it.key(), name)) return &*it;
    return nullptr;
}

// The name under which `object` holds the member `name` (ignoring case), or nothing.
std::optional<std::string> member_name(const json& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (same_name(it.key(), name)) return it.key();
    return std::nullopt;
}

struct Entry {
    std::string key;
    std::string name;  // "" for the default value
    std::string data;
};

std::string line_of(const Entry& e) {
    return e.key + " " + (e.name.empty() ? "(default)" : e.name) + " = \"" + e.data + "\"";
}

class Tree {
public:
    explicit Tree(json root) : root_(std::move(root)) {}

    const json* find(std::string_view key) const {
        const json* k = &root_;
        for (const auto& name : split_key(key))
            if (!(k = child(*k, name))) return nullptr;
        return k;
    }

    std::optional<std::string> value(std::string_view key, std::string_view name) const {
        const json* k = find(key);
        if (!k || !k->contains("values")) return std::nullopt;
        const json& values = (*k)["values"];
        const auto found = member_name(values, name);
        if (!found) return std::nullopt;
        return values[*found].get<std::string>();
    }

    std::vector<std::string> subkeys(std::string_view key) const {
        std::vector<std::string> names;
        const json* k = find(key);
        if (k && k->contains("keys"))
            for (auto it = (*k)["keys"].begin(); it != (*k)["keys"].end(); ++it) names.push_back(it.key());
        return names;
    }

    // Sets a value, making the keys on its way; true when the tree changed.
    bool set(const Entry& e) {
        json* k = &root_;
        for (const auto& name : split_key(e.key)) {
            json* next = child(*k, name);
            if (!next) next = &((*k)["keys"][name] = json::object());
            k = next;
        }
        json& values = (*k)["values"];
        const std::string name = member_name(values, e.name).value_or(e.name);
        if (values.contains(name) && values[name] == e.data) return false;
        values[name] = e.data;
        return true;
    }

    // Removes the value when it still holds what `e` holds, then every key on its path that
    // is left with neither values nor subkeys; true when the tree changed.
    bool remove(const Entry& e) {
        std::vector<std::pair<json*, std::string>> path;  // each key with the name it has in its parent
        json* k = &root_;
        for (const auto& name : split_key(e.key)) {
            json* next = child(*k, name);
            if (!next) return false;
            path.emplace_back(k, *member_name((*k)["keys"], name));
            k = next;
        }
        if (!k->contains("values")) return false;
        json& values = (*k)["values"];
        const auto name = member_name(values, e.name);
        if (!name || values[*name] != e.data) return false;
        values.erase(*name);
        if (values.empty()) k->erase("values");
        for (auto step = path.rbegin(); step != path.rend(); ++step) {
            json& parent = *step->first;
            json& keys = parent["keys"];
            if (!keys[step->second].empty()) break;
            keys.erase(step->second);
            if (keys.empty()) parent.erase("keys");
        }
        return true;
    }

    std::string text() const { return root_.dump(2) + "\n"; }

private:
    json root_;
};

// ---- the file ----

std::string home_directory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_dir;
    return {};
}

// The registry file's name as messages quote it.
std::string quoted(const std::string& path) { return "'" + text_prefix(path, 256) + "'"; }

// The registry as the file holds it now; a missing file is an empty registry.
Tree load(const std::string& path) {
    std::string text;
    try {
        text = read_regular_file(path);
    } catch (const FileReadError& e) {
        if (e.missing()) return Tree(json::object());
        throw_hresult(REGDB_E_READREGDB, "cannot read the registry file " + quoted(path) + ": " + e.what());
    }
    json root;
    try {
        // Each key is two levels of JSON (the key and its "keys"); fault_in names a key
        // nested too deep before this limit is reached.
        root = parse_json(text, {2 * kMaxDepth + 4, false});
    } catch (const JsonInputError& e) {
        throw_hresult(REGDB_E_READREGDB, "the registry file " + quoted(path) + " is damaged: " + e.what());
    }
    if (const auto fault = fault_in(root))
        throw_hresult(REGDB_E_READREGDB, "the registry file " + quoted(path) + " is damaged: " + *fault);
    return Tree(std::move(root));
}

[[noreturn]] void write_failed(const std::string& path, const std::string& what, int error) {
    throw_hresult(REGDB_E_WRITEREGDB, "cannot " + what + " the registry file " + quoted(path) + ": " + errno_text(error));
}

void make_parent_directories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) write_failed(path, "make the directory of", errno);
    }
}

// The directory part and the last name of `path` ("." for a bare name).
std::pair<std::string, std::string> split_path(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file that `path` names once every symbolic link on the way is followed, as an absolute
// path; its directory is made when missing. The registry is changed there, so that a link
// stays a link and the file it points to receives the change, and every name of one file
// takes the same lock.
std::string resolve_for_writing(const std::string& path) {
    std::string name = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) {
            if (errno == ENOENT) break;  // a file still to be made, or a link to one
            write_failed(path, "find", errno);
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (links == 40) write_failed(path, "find", ELOOP);
        char target[PATH_MAX];
        const ssize_t n = ::readlink(name.c_str(), target, sizeof target);
        if (n < 0) write_failed(path, "find", errno);
        if (static_cast<std::size_t>(n) == sizeof target) write_failed(path, "find", ENAMETOOLONG);
        const std::string link(target, static_cast<std::size_t>(n));
        name = link.front() == '/' ? link : split_path(name).first + "/" + link;
    }
    make_parent_directories(name);
    const auto [dir, file] = split_path(name);
    char* real_dir = ::realpath(dir.c_str(), nullptr);
    if (!real_dir) write_failed(path, "find", errno);
    std::string resolved(real_dir);
    std::free(real_dir);
    return (resolved == "/" ? "" : resolved) + "/" + file;
}

// The temporary name of a new registry file: the file's name, this mark, six random letters.
constexpr std::string_view kTempMark = ".tmp-";

// Removes the temporary files that writers killed before their rename left beside the
// registry `path`. Called under the lock, when no other writer can have one open.
void remove_stale_temporaries(const std::string& path) {
    const auto [dir, file] = split_path(path);
    const std::string prefix = file + std::string(kTempMark);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view n = entry->d_name;
        if (n.size() == prefix.size() + 6 && n.compare(0, prefix.size(), prefix) == 0)
            ::unlinkat(::dirfd(d), entry->d_name, 0);
    }
    ::closedir(d);
}

// An exclusive lock on the lock file beside the registry, held for one change. flock locks
// belong to one open file, so threads of one process exclude each other as processes do.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        const std::string lock_path = path + ".lock";
        fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd_ < 0) write_failed(path, "lock", errno);
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd_);
                write_failed(path, "lock", error);
            }
        }
    }
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// Writes `text` to a new file in the registry's directory (`path` is resolved), flushes it to disk and renames it
// over the registry, so that the file is always either the old or the new registry.
void write_atomically(const std::string& path, const std::string& text) {
    std::string temp = path + std::string(kTempMark) + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) write_failed(path, "write", errno);
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        write_failed(path, "write", error);
    };
    if (::fchmod(fd, mode) != 0) fail(errno);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR) fail(errno);
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        write_failed(path, "write", error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        write_failed(path, "replace", error);
    }
    // Make the rename itself durable.
    const std::string dir = split_path(path).first;
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Applies `change` (returning whether it changed the tree) to the registry as it is under
// the lock, and writes the result when something changed. A file that cannot be read fails
// before anything is written.
template <class Change>
void update(Change&& change) {
    const std::string path = resolve_for_writing(registry_path());
    FileLock lock(path);
    remove_stale_temporaries(path);
    Tree tree = load(path);
    if (change(tree)) write_atomically(path, tree.text());
}

// ---- registration ----

std::string hex(std::uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(n));
    return text;
}

// Checks that a module may be registered from `path`; its plain description.
LibraryDescription registrable(const ModuleInfo& info, const std::string& path) {
    check_module_format(info, path);
    check_self_register_mark(info.ole_self_register, path);
    if (path.empty() || path.front() != '/')
        throw_hresult(E_INVALIDARG, "a library is registered under its absolute path, not '" + path + "'");
    LibraryDescription lib = describe_module(info);
    for (const auto& c : lib.type_library.classes)
        if (c.progid.find('\\') != std::string::npos)
            throw_hresult(SELFREG_E_CLASS, "the programmatic id '" + c.progid + "' of the library '" + path +
                                               "' contains a backslash");
    return lib;
}

// The values that registering `lib` from `path` writes, each once, in the order written.
std::vector<Entry> registration_entries(const LibraryDescription& lib, const std::string& path) {
    const TypeLibDescription& tlb = lib.type_library;
    const std::string libid = to_string(tlb.libid);
    // Versions and locales are written in hex, as the system registry writes them.
    const std::string version = hex(tlb.major) + "." + hex(tlb.minor);
    std::vector<Entry> entries;
    auto add = [&](std::string key, std::string name, std::string data) {
        const bool seen = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
            return same_name(e.key, key) && same_name(e.name, name);
        });
        if (!seen) entries.push_back({std::move(key), std::move(name), std::move(data)});
    };
    for (const auto& c : tlb.classes) {
        const std::string key = "CLSID\\" + to_string(c.clsid);
        add(key, "", c.name);
        add(key + "\\InprocServer32", "", path);
        if (!c.threading_model.empty()) add(key + "\\InprocServer32", "ThreadingModel", c.threading_model);
        if (!c.progid.empty()) add(key + "\\ProgID", "", c.progid);
        add(key + "\\TypeLib", "", libid);
        if (!c.progid.empty()) add(c.progid + "\\CLSID", "", to_string(c.clsid));
    }
    const std::string tlb_key = "TypeLib\\" + libid + "\\" + version;
    add(tlb_key, "", tlb.help_string.empty() ? tlb.name : tlb.help_string);
    add(tlb_key, "Name", tlb.name);
    add(tlb_key + "\\" + hex(tlb.lcid) + "\\linux64", "", path);
    for (const auto& c : tlb.classes) {
        const std::string key = "Interface\\" + to_string(c.default_interface.iid);
        add(key, "", c.default_interface.name);
        add(key + "\\TypeLib", "", libid);
        add(key + "\\TypeLib", "Version", version);
    }
    return entries;
}

thread_local std::vector<std::string> t_registration_lines;

void report(std::vector<std::string> lines, std::vector<std::string>* out) {
    if (out) *out = lines;
    t_registration_lines = std::move(lines);
}

}  // namespace

// ---- API ----

std::string registry_path() {
    if (const char* path = std::getenv("SYMBOL_REGISTRY"); path && *path) return path;
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const std::string base = (data_home && data_home[0] == '/') ? std::string(data_home) : home_directory() + "/.local/share";
    return base + "/cable-tray-symbols/registry";
}

std::optional<std::string> registry_value(std::string_view key, std::string_view name) {
    return load(registry_path()).value(key, name);
}

void clear_registration_lines() { t_registration_lines.clear(); }
std::vector<std::string> take_registration_lines() { return std::exchange(t_registration_lines, {}); }

HRESULT registry_get_value(std::string_view key, std::string_view name, std::string* data) noexcept {
    if (!data) return E_POINTER;
    return guarded([&] {
        auto value = registry_value(key, name);
        if (!value)
            throw_hresult(REGDB_E_KEYMISSING, "the registry " + quoted(registry_path()) + " has no value '" +
                                                  text_prefix(name) + "' under '" + text_prefix(key, kQuotedLength) + "'");
        *data = std::move(*value);
    });
}

HRESULT registry_get_subkeys(std::string_view key, std::vector<std::string>* names) noexcept {
    if (!names) return E_POINTER;
    return guarded([&] { *names = load(registry_path()).subkeys(key); });
}

HRESULT registry_list_classes(std::vector<RegisteredClass>* classes) noexcept {
    if (!classes) return E_POINTER;
    return guarded([&] {
        const Tree tree = load(registry_path());
        std::vector<RegisteredClass> found;
        for (const auto& clsid : tree.subkeys("CLSID")) {
            const std::string key = "CLSID\\" + clsid;
            found.push_back({tree.value(key + "\\ProgID", "").value_or(""), clsid, tree.value(key, "").value_or(""),
                             tree.value(key + "\\InprocServer32", "ThreadingModel").value_or(""),
                             tree.value(key + "\\InprocServer32", "").value_or("")});
        }
        std::stable_sort(found.begin(), found.end(), [](const RegisteredClass& a, const RegisteredClass& b) {
            return a.progid < b.progid;
        });
        *classes = std::move(found);
    });
}

HRESULT registry_register_module(const ModuleInfo& info, std::string_view library_path,
                                 std::vector<std::string>* written) noexcept {
    return guarded([&] {
        const std::string path(library_path);
        const auto entries = registration_entries(registrable(info, path), path);
        update([&](Tree& tree) {
            bool changed = false;
            for (const auto& e : entries) changed = tree.set(e) || changed;
            return changed;
        });
        std::vector<std::string> lines;
        for (const auto& e : entries) lines.push_back(line_of(e));
        report(std::move(lines), written);
    });
}

HRESULT registry_unregister_module(const ModuleInfo& info, std::string_view library_path,
                                   std::vector<std::string>* removed) noexcept {
    return guarded([&] {
        const std::string path(library_path);
        const auto entries = registration_entries(registrable(info, path), path);
        std::vector<std::string> lines;
        update([&](Tree& tree) {
            lines.clear();
            for (const auto& e : entries)
                if (tree.remove(e)) lines.push_back(line_of(e));
            return !lines.empty();
        });
        report(std::move(lines), removed);
    });
}

}  // namespace platform
