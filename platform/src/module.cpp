#include "platform/module.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace platform {

namespace {

// Every object's constructor and destructor changes the count, on whatever thread makes or
// releases it. One shared counter would be one cache line written by all threads, moving
// between the cores on each object made; instead each thread writes its own stripe.
//
// A stripe holds two counts that only grow (made, released); the live objects are the sum of
// the differences. Because they only grow, two passes over the stripes that read the same
// values read a state that held all at once (nothing changed between the passes), which is
// what makes the sum exact for DllCanUnloadNow although no lock is taken on the way.
//
// Stripes are handed to threads in turn on their first count and never given back: a thread
// keeps no clean-up (a thread_local with a destructor would pin the library in memory until
// the thread ends) and what it counted stays in the sum after it ends. Threads beyond the
// number of stripes share one, which is still exact (the counts are atomic), only slower.
constexpr std::size_t kStripes = 64;
constexpr std::size_t kCacheLine = 64;

struct alignas(kCacheLine) Stripe {
    std::atomic<std::uint64_t> made{0};
    std::atomic<std::uint64_t> released{0};
};

std::array<Stripe, kStripes> g_stripes;
std::atomic<std::uint32_t> g_next_stripe{0};
thread_local Stripe* t_stripe = nullptr;

// Server locks are taken rarely (a host that keeps a class object ready); one counter does.
std::atomic<std::int32_t> g_server_locks{0};

Stripe& own_stripe() noexcept {
    Stripe* s = t_stripe;
    if (!s) s = t_stripe = &g_stripes[g_next_stripe.fetch_add(1, std::memory_order_relaxed) % kStripes];
    return *s;
}

struct Snapshot {
    std::array<std::uint64_t, 2 * kStripes> counts;
    bool operator==(const Snapshot& other) const { return counts == other.counts; }
};

void collect(Snapshot& s) noexcept {
    for (std::size_t i = 0; i < kStripes; ++i) {
        s.counts[2 * i] = g_stripes[i].made.load();
        s.counts[2 * i + 1] = g_stripes[i].released.load();
    }
}

std::int64_t live_objects(const Snapshot& s) noexcept {
    std::uint64_t made = 0, released = 0;
    for (std::size_t i = 0; i < kStripes; ++i) made += s.counts[2 * i], released += s.counts[2 * i + 1];
    return static_cast<std::int64_t>(made - released);
}

// The live objects, and whether the value held at one moment (two equal passes). Others
// that keep making objects may change the stripes at every pass; after a few tries the
// latest pass is answered as not settled.
std::int64_t live_objects(bool* settled) noexcept {
    constexpr int kTries = 16;
    Snapshot a, b;
    collect(a);
    for (int i = 0; i < kTries; ++i) {
        collect(b);
        if (a == b) {
            *settled = true;
            return live_objects(b);
        }
        a = b;
    }
    *settled = false;
    return live_objects(b);
}

}  // namespace

void module_add_ref() noexcept { own_stripe().made.fetch_add(1); }
void module_release() noexcept { own_stripe().released.fetch_add(1); }

void module_lock_server() noexcept { g_server_locks.fetch_add(1); }

bool module_unlock_server() noexcept {
    std::int32_t held = g_server_locks.load();
    do {
        if (held <= 0) return false;
    } while (!g_server_locks.compare_exchange_weak(held, held - 1));
    return true;
}

std::int32_t module_lock_count() noexcept {
    bool settled = false;
    const std::int64_t objects = live_objects(&settled);
    return static_cast<std::int32_t>(objects + g_server_locks.load());
}

HRESULT module_can_unload() noexcept {
    // A server lock is only taken through a class object, which is itself counted, so the
    // lock count read after the objects cannot hide a lock taken while they were read.
    bool settled = false;
    const std::int64_t objects = live_objects(&settled);
    return settled && objects == 0 && g_server_locks.load() == 0 ? S_OK : S_FALSE;
}

}  // namespace platform
