// Draws many placements in one process and shows that they leave nothing behind: the count
// of live host objects and the resident memory after the last placement are compared with
// those after the first thousand.
//
//   placement_soak [PLACEMENTS]     (default 100000)
//
// Each placement goes the whole way: the definition class created by programmatic id from
// the registry, its definition instantiated, a new catalog part, and both aspects drawn into
// new output collections; the PDB codes take turns. Exits with 1 when a drawing failed, when
// the live-object count after the last placement differs from the one after the first
// thousand, or when the resident memory has grown by more than kResidentSlackKiB: the
// allocator settles by a few pages over the first tens of thousands of placements, while a
// leak of a single byte per placement would already add more than that over 100 000.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "placement.h"
#include "standin/host_object.h"
#include "tee_down_cases.h"

namespace {

struct Footprint {
    std::int64_t live_objects;
    long resident_kib;
};

Footprint footprint() {
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return {standin::live_objects(), resident * (sysconf(_SC_PAGESIZE) / 1024)};
}

bool place(std::size_t n) {
    using namespace placement;
    const TeeDownCase& c = tee_down_cases()[n % tee_down_cases().size()];
    const Definition definition(kTeeDown, tee_down_library());
    auto arrayOfInputs = definition.inputs(tee_down_part(c.pdb_code), c.inputs);
    const bool physical = platform::SUCCEEDED(definition.draw("Physical", arrayOfInputs).hr);
    const bool operation = platform::SUCCEEDED(definition.draw("Operation", arrayOfInputs).hr);
    return physical && operation;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t placements = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    constexpr std::size_t kWarmUp = 1000;
    constexpr long kResidentSlackKiB = 64;
    if (placements <= kWarmUp) {
        std::fprintf(stderr, "placement_soak: give more than %zu placements\n", kWarmUp);
        return 2;
    }
    const placement::TemporaryRegistry registry;
    std::printf("%-24s %14s %14s\n", "", "live objects", "resident KiB");
    const auto show = [](const char* when, std::size_t n, const Footprint& f) {
        const std::string label = n ? std::string(when) + " " + std::to_string(n) : std::string(when);
        std::printf("%-24s %14lld %14ld\n", label.c_str(), static_cast<long long>(f.live_objects), f.resident_kib);
    };
    show("before the first", 0, footprint());
    Footprint warm{};
    for (std::size_t n = 1; n <= placements; ++n) {
        if (!place(n - 1)) {
            std::fprintf(stderr, "placement_soak: placement %zu failed\n", n);
            return 1;
        }
        if (n == kWarmUp) show("after", n, warm = footprint());
        if (n == placements / 2) show("after", n, footprint());
    }
    const Footprint end = footprint();
    show("after", placements, end);
    const bool kept = end.live_objects == warm.live_objects && end.resident_kib - warm.resident_kib <= kResidentSlackKiB;
    std::printf("%s: %lld objects and %ld KiB more than after %zu\n", kept ? "kept" : "GREW",
                static_cast<long long>(end.live_objects - warm.live_objects), end.resident_kib - warm.resident_kib,
                kWarmUp);
    return kept ? 0 : 1;
}
