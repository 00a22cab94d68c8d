// Draws many placements in one process, on several threads at once, and shows that they
// leave nothing behind: the count of live host objects and the resident memory after the
// last placement are compared with those after the first thousand.
//
//   placement_soak [PLACEMENTS [THREADS]]     (default 100000 on 8 threads)
//
// Each placement goes the whole way: the definition class created by programmatic id from
// the registry, its definition instantiated, a new catalog part, and both aspects drawn into
// new output collections; the threads share out the placements, and every fitting's every
// PDB code takes its turn. The counts are taken while no thread draws. Exits with 1 when a
// drawing failed, when a host object is still alive after the first thousand or the last
// placement, or when the resident memory has grown by more than kResidentSlackKiB: the
// allocator settles by a few pages over the first tens of thousands of placements, while a
// leak of a single byte per placement would already add more than that over 100 000.
//
// The soak runs with the allocator's per-thread caches of freed chunks turned off (it starts
// itself again with GLIBC_TUNABLES set, unless that is set already). Each thread's cache keeps
// up to 7 freed chunks of each small size, and on several threads the mix of drawings a thread
// gets varies from run to run, so the caches fill size by size over hundreds of thousands of
// placements: on 8 threads about 1 MiB more resident memory after a million, less and less as
// they fill, and nothing with them off. Memory the program itself kept grows either way.
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fitting_cases.h"
#include "placement.h"
#include "standin/host_object.h"

namespace {

using placement::Fitting;
using placement::PlacementCase;

struct Footprint {
    std::int64_t live_objects;
    long resident_kib;
};

Footprint footprint() {
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return {standin::live_objects(), resident * (sysconf(_SC_PAGESIZE) / 1024)};
}

// Every fitting's every case, in turn.
struct Turn {
    const Fitting* fitting;
    const PlacementCase* placement;
};
std::vector<Turn> turns() {
    std::vector<Turn> all;
    for (const Fitting& f : placement::fittings())
        for (const PlacementCase& c : f.cases) all.push_back({&f, &c});
    return all;
}

bool place(const Turn& turn) {
    const placement::Definition definition(turn.fitting->progid, turn.fitting->file);
    auto arrayOfInputs = definition.inputs(turn.placement->part, turn.placement->inputs);
    const bool physical = platform::SUCCEEDED(definition.draw("Physical", arrayOfInputs).hr);
    const bool operation = platform::SUCCEEDED(definition.draw("Operation", arrayOfInputs).hr);
    return physical && operation;
}

// The drawing threads, kept for the whole run so that each keeps its own memory: they draw
// placement after placement until `until` is reached, then wait for it to be raised.
class Workers {
public:
    explicit Workers(unsigned threads) {
        for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        raised_.notify_all();
        for (auto& w : workers_) w.join();
    }

    // Draws placements up to number `until` and waits until every thread is idle again; the
    // number of the first that failed, or 0.
    std::size_t place_until(std::size_t until) {
        std::unique_lock lock(mutex_);
        until_ = until;
        raised_.notify_all();
        idle_.wait(lock, [&] { return waiting_ == workers_.size() && next_ >= until_; });
        return failed_;
    }

private:
    void work() {
        static const std::vector<Turn> all = turns();
        std::unique_lock lock(mutex_);
        for (;;) {
            if (ending_) return;
            if (next_ >= until_) {
                ++waiting_;
                idle_.notify_all();
                raised_.wait(lock, [&] { return ending_ || next_ < until_; });
                --waiting_;
                continue;
            }
            const std::size_t n = next_++;
            lock.unlock();
            bool placed = false;
            try {
                placed = place(all[n % all.size()]);
            } catch (...) {
            }
            lock.lock();
            if (!placed && !failed_) failed_ = n + 1;
        }
    }

    std::mutex mutex_;
    std::condition_variable raised_, idle_;
    std::size_t next_ = 0, until_ = 0, waiting_ = 0, failed_ = 0;
    bool ending_ = false;
    std::vector<std::thread> workers_;
};

constexpr const char* kNoThreadCaches = "glibc.malloc.tcache_count=0";

// Starts the program again without the allocator's per-thread caches; returns only when the
// caller has set GLIBC_TUNABLES itself or the new start failed.
void restart_without_thread_caches(char** argv) {
    if (std::getenv("GLIBC_TUNABLES")) return;
    if (::setenv("GLIBC_TUNABLES", kNoThreadCaches, 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace

int main(int argc, char** argv) {
    restart_without_thread_caches(argv);
    const std::size_t placements = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 8;
    constexpr std::size_t kWarmUp = 1000;
    constexpr long kResidentSlackKiB = 64;
    if (placements <= kWarmUp || threads == 0) {
        std::fprintf(stderr, "placement_soak: give more than %zu placements and at least one thread\n", kWarmUp);
        return 2;
    }
    const placement::TemporaryRegistry registry;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("%u threads, GLIBC_TUNABLES=%s\n%-24s %14s %14s\n", threads, tunables ? tunables : "(unset)", "",
                "live objects", "resident KiB");
    const auto show = [](const char* when, std::size_t n, const Footprint& f) {
        const std::string label = n ? std::string(when) + " " + std::to_string(n) : std::string(when);
        std::printf("%-24s %14lld %14ld\n", label.c_str(), static_cast<long long>(f.live_objects), f.resident_kib);
        return f;
    };
    show("before the first", 0, footprint());
    Workers workers(threads);
    Footprint warm{}, end{};
    for (const std::size_t until : {kWarmUp, placements / 2, placements}) {
        if (const std::size_t failed = workers.place_until(until)) {
            std::fprintf(stderr, "placement_soak: placement %zu failed\n", failed);
            return 1;
        }
        end = show("after", until, footprint());
        if (until == kWarmUp) warm = end;
    }
    const bool kept = warm.live_objects == 0 && end.live_objects == 0 &&
                      end.resident_kib - warm.resident_kib <= kResidentSlackKiB;
    std::printf("%s: %lld objects alive, %ld KiB more than after %zu\n", kept ? "kept" : "GREW",
                static_cast<long long>(end.live_objects), end.resident_kib - warm.resident_kib, kWarmUp);
    return kept ? 0 : 1;
}
