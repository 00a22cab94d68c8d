// Timings of describe and draw through the whole path a placement takes: the loader by
// programmatic id from a registry, the definition class, IJDUserSymbolServices'
// InstanciateDefinition and InvokeRepresentation, and the stand-in host.
//
//   symbol_host_bench [--benchmark_filter=...]
//
//   Describe                         the tee-down's definition created and instantiated
//   Placement/<library>/<code>       both aspects of one placement, on a definition held
//   PlacementFromProgid/<code>       the same for the tee-down, the definition created first
//   PlacementThreads/<library>/threads:N
//                                    N threads placing the library's lowest code at once,
//                                    each with its own definition; the time is the wall time
//                                    per placement of all threads together
//
// Each benchmark runs in repetitions and reports their mean, median and spread;
// items_per_second is placements per second.
#include <string>

#include <benchmark/benchmark.h>

#include "fitting_cases.h"
#include "placement.h"

namespace placement {
namespace {

constexpr int kRepetitions = 9;

void expect_success(const Drawing& drawing, const char* aspect, benchmark::State& state) {
    if (platform::FAILED(drawing.hr)) state.SkipWithError(aspect);
}

// Both aspects of one placement on a definition the host already holds: a new catalog part
// and arrayOfInputs, then "Physical" and "Operation", each into a new output collection.
void place(const Definition& definition, const PlacementCase& c, benchmark::State& state) {
    auto arrayOfInputs = definition.inputs(c.part, c.inputs);
    expect_success(definition.draw("Physical", arrayOfInputs), "Physical failed", state);
    expect_success(definition.draw("Operation", arrayOfInputs), "Operation failed", state);
}

// Creating the definition class by programmatic id and instantiating its definition.
void BM_Describe(benchmark::State& state) {
    for (auto _ : state) {
        const Definition definition(kTeeDown, tee_down_library());
        benchmark::DoNotOptimize(definition.declaration().inputs.size());
    }
}
BENCHMARK(BM_Describe)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// One placement of `c` after another on a definition of its own. Run on several threads at
// once, each thread holds its own definition, as an apartment-threaded host does.
void BM_Placement(benchmark::State& state, const Fitting& f, const PlacementCase& c) {
    const Definition definition(f.progid, f.file);
    for (auto _ : state) place(definition, c, state);
    state.SetItemsProcessed(state.iterations());
}

void BM_PlacementFromProgid(benchmark::State& state) {
    const PlacementCase& c = tee_down_case(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        const Definition definition(kTeeDown, tee_down_library());
        place(definition, c, state);
    }
}

void register_placements() {
    for (const Fitting& f : fittings()) {
        for (const PlacementCase& c : f.cases) {
            const std::string name = "Placement/" + f.library + "/" + std::to_string(c.pdb_code);
            benchmark::RegisterBenchmark(name.c_str(), BM_Placement, f, c)
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    auto* from_progid = benchmark::RegisterBenchmark("PlacementFromProgid", BM_PlacementFromProgid);
    from_progid->ArgName("PdbCode");
    for (const auto& c : fitting("TarnVTeeDownCableTray").cases) from_progid->Arg(c.pdb_code);
    from_progid->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    for (const Fitting& f : fittings()) {
        benchmark::RegisterBenchmark(("PlacementThreads/" + f.library).c_str(), BM_Placement, f, f.cases.front())
            ->ThreadRange(1, 8)
            ->UseRealTime()
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace
}  // namespace placement

int main(int argc, char** argv) {
    const placement::TemporaryRegistry registry;
    placement::register_placements();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
