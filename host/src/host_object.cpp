#include "standin/host_object.h"

#include <atomic>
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

struct FaultState {
    std::mutex mutex;
    std::atomic<bool> armed{false};  // any fault armed: the fast path skips the lock otherwise
    std::vector<Fault> faults;
    std::unordered_map<std::string, std::int64_t> calls;
    std::int64_t all_calls = 0;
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
    const std::string key(member);
    const std::int64_t made = key == "*" ? s.all_calls : s.calls[key];
    s.faults.push_back({key, made + nth});
    s.armed = true;
}

void clear_faults() noexcept {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.faults.clear();
    s.calls.clear();
    s.all_calls = 0;
    s.armed = false;
}

std::int64_t calls_made(std::string_view member) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (member == "*") return s.all_calls;
    const auto it = s.calls.find(std::string(member));
    return it == s.calls.end() ? 0 : it->second;
}

namespace detail {
bool take_fault(std::string_view member) noexcept {
    auto& s = state();
    try {
        std::lock_guard lock(s.mutex);
        const std::int64_t n = ++s.calls[std::string(member)];
        const std::int64_t all = ++s.all_calls;
        if (!s.armed) return false;
        for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
            const bool fires = it->member == "*" ? it->fires_at == all : (it->member == member && it->fires_at == n);
            if (fires) {
                s.faults.erase(it);
                s.armed = !s.faults.empty();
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
