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
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// Placements `from` + 1 to `to`, shared out over `threads` threads; the number of the first
// that failed, or 0.
std::size_t place_all(std::size_t from, std::size_t to, unsigned threads) {
    static const std::vector<Turn> all = turns();
    std::atomic<std::size_t> next{from};
    std::atomic<std::size_t> failed{0};
    const auto work = [&] {
        for (std::size_t n; (n = next.fetch_add(1)) < to;) {
            try {
                if (place(all[n % all.size()])) continue;
            } catch (...) {
            }
            std::size_t none = 0;
            failed.compare_exchange_strong(none, n + 1);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
    for (auto& w : workers) w.join();
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t placements = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 8;
    constexpr std::size_t kWarmUp = 1000;
    constexpr long kResidentSlackKiB = 64;
    if (placements <= kWarmUp || threads == 0) {
        std::fprintf(stderr, "placement_soak: give more than %zu placements and at least one thread\n", kWarmUp);
        return 2;
    }
    const placement::TemporaryRegistry registry;
    std::printf("%u threads\n%-24s %14s %14s\n", threads, "", "live objects", "resident KiB");
    const auto show = [](const char* when, std::size_t n, const Footprint& f) {
        const std::string label = n ? std::string(when) + " " + std::to_string(n) : std::string(when);
        std::printf("%-24s %14lld %14ld\n", label.c_str(), static_cast<long long>(f.live_objects), f.resident_kib);
        return f;
    };
    show("before the first", 0, footprint());
    std::size_t done = 0;
    Footprint warm{};
    for (const std::size_t until : {kWarmUp, placements / 2, placements}) {
        if (const std::size_t failed = place_all(done, until, threads)) {
            std::fprintf(stderr, "placement_soak: placement %zu failed\n", failed);
            return 1;
        }
        const Footprint now = show("after", until, footprint());
        if (done == 0) warm = now;
        done = until;
    }
    const Footprint end = footprint();
    const bool kept = warm.live_objects == 0 && end.live_objects == 0 &&
                      end.resident_kib - warm.resident_kib <= kResidentSlackKiB;
    std::printf("%s: %lld objects alive, %ld KiB more than after %zu\n", kept ? "kept" : "GREW",
                static_cast<long long>(end.live_objects), end.resident_kib - warm.resident_kib, kWarmUp);
    return kept ? 0 : 1;
}
