// The process-wide class table: classes that the running program offers itself.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime.h"
#include "runtime_internal.h"

namespace platform {

namespace {

struct Entry {
    std::string progid;
    CreatorFn create;
};

// The classes by class id as a read-only open-addressed table. A library creates the host's
// value objects by the thousand per drawing, so lookups take no lock: every change publishes
// a new snapshot, and lookups read whichever is current. Replaced snapshots are kept until
// the process ends, so that a lookup still reading one reads valid memory; changes are rare
// (registrations at start-up), so they cost little.
class Snapshot {
public:
    explicit Snapshot(const std::unordered_map<GUID, Entry>& classes) {
        std::size_t size = 8;
        while (size < 2 * classes.size()) size *= 2;  // at most half full: probes stay short
        slots_.resize(size);
        for (const auto& [clsid, entry] : classes) {
            std::size_t i = std::hash<GUID>{}(clsid) & (size - 1);
            while (slots_[i].create) i = (i + 1) & (size - 1);
            slots_[i] = {clsid, entry.create};
        }
    }

    CreatorFn find(const CLSID& clsid) const noexcept {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::hash<GUID>{}(clsid) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.create) return nullptr;
            if (slot.clsid == clsid) return slot.create;
        }
    }

private:
    struct Slot {
        CLSID clsid;
        CreatorFn create = nullptr;  // null: an empty slot
    };
    std::vector<Slot> slots_;
};

struct ClassTable {
    std::shared_mutex mutex;
    std::unordered_map<GUID, Entry> by_clsid;
    std::unordered_map<std::string, GUID> by_progid;
    std::atomic<const Snapshot*> current{nullptr};
    std::vector<std::unique_ptr<const Snapshot>> published;

    // Drops the programmatic id of `clsid`, unless another class has taken it over since.
    void forget_progid(const std::string& progid, const CLSID& clsid) {
        if (auto it = by_progid.find(progid); it != by_progid.end() && it->second == clsid) by_progid.erase(it);
    }

    // After a change of by_clsid, under the exclusive lock.
    void publish() {
        published.push_back(std::make_unique<const Snapshot>(by_clsid));
        current.store(published.back().get(), std::memory_order_release);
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
    t.publish();
}

void unregister_process_class(const CLSID& clsid) {
    auto& t = table();
    std::unique_lock lock(t.mutex);
    if (auto it = t.by_clsid.find(clsid); it != t.by_clsid.end()) {
        t.forget_progid(it->second.progid, clsid);
        t.by_clsid.erase(it);
        t.publish();
    }
}

CreatorFn find_process_class(const CLSID& clsid) {
    const Snapshot* classes = table().current.load(std::memory_order_acquire);
    return classes ? classes->find(clsid) : nullptr;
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
