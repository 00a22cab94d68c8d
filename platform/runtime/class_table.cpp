// The process-wide class table: classes that the running program offers itself.
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "platform/runtime.h"
#include "runtime_internal.h"

namespace platform {

namespace {

struct Entry {
    std::string progid;
    CreatorFn create;
};

struct ClassTable {
    std::shared_mutex mutex;
    std::unordered_map<GUID, Entry> by_clsid;
    std::unordered_map<std::string, GUID> by_progid;

    // Drops the programmatic id of `clsid`, unless another class has taken it over since.
    void forget_progid(const std::string& progid, const CLSID& clsid) {
        if (auto it = by_progid.find(progid); it != by_progid.end() && it->second == clsid) by_progid.erase(it);
    }
};

ClassTable& table() {
    static ClassTable t;
    return t;
}

thread_local std::string t_last_error;

}  // namespace

void set_last_error(std::string text) { t_last_error = std::move(text); }
std::string last_error() { return t_last_error; }

std::string current_exception_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

void register_process_class(const CLSID& clsid, std::string_view progid, CreatorFn create) {
    auto& t = table();
    std::unique_lock lock(t.mutex);
    if (auto it = t.by_clsid.find(clsid); it != t.by_clsid.end()) t.forget_progid(it->second.progid, clsid);
    t.by_clsid[clsid] = Entry{std::string(progid), create};
    if (!progid.empty()) t.by_progid[std::string(progid)] = clsid;
}

void unregister_process_class(const CLSID& clsid) {
    auto& t = table();
    std::unique_lock lock(t.mutex);
    if (auto it = t.by_clsid.find(clsid); it != t.by_clsid.end()) {
        t.forget_progid(it->second.progid, clsid);
        t.by_clsid.erase(it);
    }
}

CreatorFn find_process_class(const CLSID& clsid) {
    auto& t = table();
    std::shared_lock lock(t.mutex);
    const auto it = t.by_clsid.find(clsid);
    return it == t.by_clsid.end() ? nullptr : it->second.create;
}

bool find_process_progid(std::string_view progid, CLSID* clsid) {
    auto& t = table();
    std::shared_lock lock(t.mutex);
    const auto it = t.by_progid.find(std::string(progid));
    if (it == t.by_progid.end()) return false;
    *clsid = it->second;
    return true;
}

}  // namespace platform
