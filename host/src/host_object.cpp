#include "standin/host_object.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace standin {

namespace {

std::atomic<std::int64_t> g_live{0};

struct Fault {
    std::string member;
    std::int64_t fires_at;  // the call number of `member` that fails
};

// The calls of one member name. Counters are never removed, so their addresses stay valid.
struct Counter {
    std::string name;
    std::int64_t calls = 0;
};

struct FaultState {
    // Calls are counted once a test has asked for counts or faults (fail_call, clear_faults,
    // calls_made); until then a host call costs one load here, which matters for drawings
    // made by the thousand.
    std::atomic<bool> counting{false};
    std::mutex mutex;
    std::vector<Fault> faults;
    std::deque<Counter> counters;
    std::unordered_map<std::string_view, Counter*> by_name;  // views of the counters' names
    std::int64_t all_calls = 0;
    // Every host call counts itself under its member name, so finding the counter must be
    // cheap: the names are almost always string literals, so a small table keyed by the
    // text's address answers most lookups; a hit is confirmed by comparing the text.
    struct Slot {
        const char* data = nullptr;
        Counter* counter = nullptr;
    };
    std::array<Slot, 512> recent{};

    Counter& counter(std::string_view member) {
        Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(member.data()) >> 3) % recent.size()];
        if (slot.counter && slot.data == member.data() && slot.counter->name == member) return *slot.counter;
        Counter* c = nullptr;
        if (const auto it = by_name.find(member); it != by_name.end()) {
            c = it->second;
        } else {
            c = &counters.emplace_back(Counter{std::string(member)});
            by_name.emplace(c->name, c);
        }
        slot = {member.data(), c};
        return *c;
    }
};

FaultState& state() {
    static FaultState s;
    return s;
}

}  // namespace

std::int64_t live_objects() noexcept { return g_live.load(); }

StandinObject::StandinObject() noexcept { ++g_live; }
StandinObject::~StandinObject() { --g_live; }

void fail_call(std::string_view member, int nth) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.counting = true;
    const std::int64_t made = member == "*" ? s.all_calls : s.counter(member).calls;
    s.faults.push_back({std::string(member), made + nth});
}

void clear_faults() noexcept {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.counting = true;
    s.faults.clear();
    for (Counter& c : s.counters) c.calls = 0;
    s.all_calls = 0;
}

std::int64_t calls_made(std::string_view member) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.counting = true;
    if (member == "*") return s.all_calls;
    const auto it = s.by_name.find(member);
    return it == s.by_name.end() ? 0 : it->second->calls;
}

namespace detail {
bool take_fault(std::string_view member) noexcept {
    auto& s = state();
    if (!s.counting.load(std::memory_order_relaxed)) return false;
    try {
        std::lock_guard lock(s.mutex);
        const std::int64_t n = ++s.counter(member).calls;
        const std::int64_t all = ++s.all_calls;
        for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
            const bool fires = it->member == "*" ? it->fires_at == all : (it->member == member && it->fires_at == n);
            if (fires) {
                s.faults.erase(it);
                return true;
            }
        }
    } catch (...) {
        return false;
    }
    return false;
}
}  // namespace detail

const platform::DispatchTable<ResourceManager>& ResourceManager::dispatch_members() {
    static const platform::DispatchTable<ResourceManager> none;
    return none;
}

bool is_resource_manager(platform::IUnknown* rm) {
    if (!rm) return false;
    if (!standin_cast<ResourceManager>(rm)) platform::throw_hresult(platform::E_INVALIDARG, "not a resource manager");
    return true;
}

}  // namespace standin

#include "standin/host.h"

namespace standin {

void register_host_classes() {
    register_geometry_classes();
    register_definition_classes();
    register_part_classes();
}

}  // namespace standin
