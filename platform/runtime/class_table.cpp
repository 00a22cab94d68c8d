// The process-wide class table: classes that the running program offers itself.
#include <array>
#include <atomic>
#include <cstdint>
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
    // Raised by every change, so that the threads' caches (find_process_class) know when
    // what they remember may be stale.
    std::atomic<std::uint64_t> generation{1};
    std::unordered_map<GUID, Entry> by_clsid;
    std::unordered_map<std::string, GUID> by_progid;

    // Whether `clsid` is offered already by `create` under `progid`, holding that id.
    bool holds(const CLSID& clsid, std::string_view progid, CreatorFn create) const {
        const auto it = by_clsid.find(clsid);
        if (it == by_clsid.end() || it->second.create != create || it->second.progid != progid) return false;
        if (progid.empty()) return true;
        const auto owner = by_progid.find(it->second.progid);
        return owner != by_progid.end() && owner->second == clsid;
    }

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
    // A program registers its classes again whenever it is unsure they are there (the host
    // does, for each definition it creates): when that changes nothing, the threads' caches
    // stay valid and no writer's lock is taken.
    {
        std::shared_lock lock(t.mutex);
        if (t.holds(clsid, progid, create)) return;
    }
    std::unique_lock lock(t.mutex);
    if (t.holds(clsid, progid, create)) return;
    if (auto it = t.by_clsid.find(clsid); it != t.by_clsid.end()) t.forget_progid(it->second.progid, clsid);
    t.by_clsid[clsid] = Entry{std::string(progid), create};
    if (!progid.empty()) t.by_progid[std::string(progid)] = clsid;
    ++t.generation;
}

void unregister_process_class(const CLSID& clsid) {
    auto& t = table();
    std::unique_lock lock(t.mutex);
    if (auto it = t.by_clsid.find(clsid); it != t.by_clsid.end()) {
        t.forget_progid(it->second.progid, clsid);
        t.by_clsid.erase(it);
        ++t.generation;
    }
}

std::uint64_t process_class_changes() noexcept { return table().generation.load(std::memory_order_acquire); }

CreatorFn find_process_class(const CLSID& clsid) {
    // A library creates the host's value objects by the thousand per drawing: each thread
    // remembers the classes it asked for lately, valid while the table has not changed.
    struct Remembered {
        std::uint64_t generation = 0;
        CLSID clsid;
        CreatorFn create = nullptr;
    };
    thread_local std::array<Remembered, 64> recent{};
    auto& t = table();
    const std::uint64_t generation = t.generation.load(std::memory_order_acquire);
    Remembered& slot = recent[std::hash<GUID>{}(clsid) % recent.size()];
    if (slot.generation == generation && slot.clsid == clsid) return slot.create;
    std::shared_lock lock(t.mutex);
    const auto it = t.by_clsid.find(clsid);
    CreatorFn create = it == t.by_clsid.end() ? nullptr : it->second.create;
    slot = {generation, clsid, create};
    return create;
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
