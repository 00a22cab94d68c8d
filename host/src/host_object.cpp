#include "standin/host_object.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/bstr.h"

namespace standin {

namespace {

struct Fault {
    std::u16string member;  // "*" for any
    std::int64_t fires_at;  // the call number of `member` that fails
};

// The calls of one member name. Counters are never removed, so their addresses stay valid.
struct Counter {
    std::u16string name;
    std::int64_t calls = 0;
};

// The faults armed on one thread and the calls made on it.
struct FaultState {
    std::vector<Fault> faults;
    std::deque<Counter> counters;
    std::unordered_map<std::u16string_view, Counter*> by_name;  // views of the counters' names
    std::int64_t all_calls = 0;
    // Every host call counts itself under its member name, so finding the counter must be
    // cheap: the names are the constants of member_names.h, so a small table keyed by the
    // text's address answers most lookups; a hit is confirmed by comparing the text.
    struct Slot {
        const char16_t* data = nullptr;
        Counter* counter = nullptr;
    };
    std::array<Slot, 512> recent{};

    Counter& counter(std::u16string_view member) {
        Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(member.data()) >> 3) % recent.size()];
        if (slot.counter && slot.data == member.data() && slot.counter->name == member) return *slot.counter;
        Counter* c = nullptr;
        if (const auto it = by_name.find(member); it != by_name.end()) {
            c = it->second;
        } else {
            c = &counters.emplace_back(Counter{std::u16string(member)});
            by_name.emplace(c->name, c);
        }
        slot = {member.data(), c};
        return *c;
    }
};

// Each thread counts its own calls and fires its own faults: a test arms a fault on the
// thread that draws, and threads drawing at once neither share the counters nor fail each
// other's calls. The state is made on the thread's first use of fault injection and given
// back when the thread ends; host calls made after that (while the thread's other objects
// are destroyed) are not counted.
struct ThreadFaults {
    FaultState* state;
    bool closed;
};
thread_local ThreadFaults t_faults{};  // trivially destructible, so usable to the end

struct ThreadFaultsCloser {
    ~ThreadFaultsCloser() {
        delete t_faults.state;
        t_faults = {nullptr, true};
    }
};
thread_local ThreadFaultsCloser t_faults_closer;

// The calling thread's state; null once the thread has given it back.
FaultState* state() {
    if (!t_faults.state && !t_faults.closed) {
        (void)&t_faults_closer;  // makes sure the state is given back when the thread ends
        t_faults.state = new FaultState;
    }
    return t_faults.state;
}

}  // namespace

// ---- the count of live host objects ----

namespace {

// Host objects are made and released by the hundred per drawing, on every drawing thread at
// once, so the count has a part per thread: a thread changes only its own part (an object
// released on another thread than the one that made it leaves one part high and the other
// low), and the count is the sum of the parts. The sum is exact whenever no thread makes or
// releases a host object meanwhile, which is when a test asks.
struct LiveParts {
    std::mutex mutex;
    std::vector<const std::atomic<std::int64_t>*> parts;  // of the threads that have one
    std::atomic<std::int64_t> ended{0};                  // the parts of threads that have ended
};

LiveParts& live_parts() {
    static LiveParts* parts = new LiveParts;  // never destroyed: threads may end after exit starts
    return *parts;
}

// Trivially constructible and destructible, so that it stays usable while the thread's
// other objects are destroyed; once the thread's part has been added to `ended`, changes go
// there directly.
struct LivePart {
    std::atomic<std::int64_t> count;
    bool attached;
    bool closed;
};
thread_local LivePart t_live{};

// The compiler may set up every thread_local of this file at the first use of any of them,
// so the closer may run on a thread whose part was never attached.
struct LivePartCloser {
    ~LivePartCloser() {
        if (!t_live.attached) {
            t_live.closed = true;
            return;
        }
        LiveParts& all = live_parts();
        std::lock_guard lock(all.mutex);
        all.ended += t_live.count.load(std::memory_order_relaxed);
        all.parts.erase(std::find(all.parts.begin(), all.parts.end(), &t_live.count));
        t_live.closed = true;
    }
};
thread_local LivePartCloser t_live_closer;

void attach_live_part() noexcept {
    LiveParts& all = live_parts();
    try {
        std::lock_guard lock(all.mutex);
        all.parts.push_back(&t_live.count);
        (void)&t_live_closer;  // makes sure the part is added to `ended` when the thread ends
        t_live.attached = true;
    } catch (...) {
        t_live.closed = true;  // no room for the part: this thread counts in `ended`
    }
}

// Only the owning thread writes its part, so a plain load and store do (no locked
// instruction); the reader sums with loads of its own.
void change_live(std::int64_t by) noexcept {
    if (!t_live.attached && !t_live.closed) attach_live_part();
    if (t_live.closed) {
        live_parts().ended.fetch_add(by, std::memory_order_relaxed);
        return;
    }
    t_live.count.store(t_live.count.load(std::memory_order_relaxed) + by, std::memory_order_relaxed);
}

}  // namespace

std::int64_t live_objects() noexcept {
    LiveParts& all = live_parts();
    std::lock_guard lock(all.mutex);
    std::int64_t sum = all.ended.load(std::memory_order_relaxed);
    for (const auto* part : all.parts) sum += part->load(std::memory_order_relaxed);
    return sum;
}

StandinObject::StandinObject() noexcept { change_live(+1); }
StandinObject::~StandinObject() { change_live(-1); }

// ---- memory of host objects ----

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define STANDIN_KEEP_BLOCKS 0  // every object its own allocation, so that misuse is caught
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STANDIN_KEEP_BLOCKS 0
#endif
#endif
#ifndef STANDIN_KEEP_BLOCKS
#define STANDIN_KEEP_BLOCKS 1
#endif

// The blocks that released host objects leave, kept per thread by size class and handed to
// the next objects of that size. The general allocator's own per-thread cache keeps only a
// few blocks of each size, while a drawing releases hundreds at once. A block released on
// another thread than the one that made it joins that thread's store: every block is an
// ordinary allocation, so any thread may reuse it or give it back. Each class keeps at most
// kKept blocks; more go back to the general allocator.
struct BlockStore {
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kClasses = 24;  // blocks of up to 384 bytes
    static constexpr std::size_t kKept = 2048;

    struct FreeBlock {
        FreeBlock* next;
    };
    struct List {
        FreeBlock* head;
        std::size_t count;
    };
    List lists[kClasses];
    bool closed;  // the thread is ending: blocks go straight back

    static std::size_t class_of(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

    void* take(std::size_t size) {
        const std::size_t c = class_of(size);
        if (c >= kClasses) return ::operator new(size);
        List& list = lists[c];
        if (FreeBlock* block = list.head) {
            list.head = block->next;
            --list.count;
            return block;
        }
        return ::operator new((c + 1) * kGrain);
    }

    void give(void* block, std::size_t size) noexcept {
        const std::size_t c = class_of(size);
        if (c >= kClasses || closed || lists[c].count >= kKept) {
            ::operator delete(block);
            return;
        }
        List& list = lists[c];
        list.head = new (block) FreeBlock{list.head};
        ++list.count;
    }

    void release_all() noexcept {
        closed = true;
        for (List& list : lists) {
            while (FreeBlock* block = list.head) {
                list.head = block->next;
                ::operator delete(block);
            }
            list.count = 0;
        }
    }
};

// Trivially destructible, so that it stays usable while the thread's other objects are
// destroyed; the closer gives its blocks back when the thread ends.
thread_local BlockStore t_blocks{};

struct BlockStoreCloser {
    ~BlockStoreCloser() { t_blocks.release_all(); }
};
thread_local BlockStoreCloser t_closer;

}  // namespace

void* StandinObject::operator new(std::size_t size) {
#if STANDIN_KEEP_BLOCKS
    (void)&t_closer;  // makes sure the thread's blocks are given back when it ends
    return t_blocks.take(size);
#else
    return ::operator new(size);
#endif
}

void StandinObject::operator delete(void* block, std::size_t size) noexcept {
#if STANDIN_KEEP_BLOCKS
    t_blocks.give(block, size);
#else
    (void)size;
    ::operator delete(block);
#endif
}

void fail_call(std::string_view member, int nth) {
    FaultState* s = state();
    if (!s) throw std::logic_error("fail_call on a thread that is ending");
    detail::g_counting = true;
    const std::u16string name = platform::utf8_to_utf16(member);
    const std::int64_t made = name == u"*" ? s->all_calls : s->counter(name).calls;
    s->faults.push_back({name, made + nth});
}

void clear_faults() noexcept {
    detail::g_counting = true;
    FaultState* s = nullptr;
    try {
        s = state();
    } catch (...) {
        return;  // nothing armed or counted on this thread yet, so nothing to clear
    }
    if (!s) return;
    s->faults.clear();
    for (Counter& c : s->counters) c.calls = 0;
    s->all_calls = 0;
}

std::int64_t calls_made(std::string_view member) {
    detail::g_counting = true;
    const FaultState* s = state();
    if (!s) return 0;
    const std::u16string name = platform::utf8_to_utf16(member);
    if (name == u"*") return s->all_calls;
    const auto it = s->by_name.find(name);
    return it == s->by_name.end() ? 0 : it->second->calls;
}

namespace detail {
std::atomic<bool> g_counting{false};

bool count_call(std::u16string_view member) noexcept {
    try {
        FaultState* s = state();
        if (!s) return false;
        const std::int64_t n = ++s->counter(member).calls;
        const std::int64_t all = ++s->all_calls;
        for (auto it = s->faults.begin(); it != s->faults.end(); ++it) {
            const bool fires = it->member == u"*" ? it->fires_at == all : (it->member == member && it->fires_at == n);
            if (fires) {
                s->faults.erase(it);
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
