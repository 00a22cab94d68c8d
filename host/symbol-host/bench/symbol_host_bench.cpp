// Timings of describe and draw through the whole path a placement takes: the loader by
// programmatic id from a registry, the definition class, IJDUserSymbolServices'
// InstanciateDefinition and InvokeRepresentation, and the stand-in host.
//
//   symbol_host_bench [--benchmark_filter=...]
//
// Each benchmark runs in repetitions and reports their mean, median and spread.
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "placement.h"
#include "standin/output.h"
#include "tee_down_cases.h"

namespace placement {
namespace {

constexpr int kRepetitions = 9;

void expect_success(const Drawing& drawing, const char* aspect, benchmark::State& state) {
    if (platform::FAILED(drawing.hr)) state.SkipWithError(aspect);
}

// Creating the definition class by programmatic id and instantiating its definition.
void BM_Describe(benchmark::State& state) {
    for (auto _ : state) {
        const Definition definition(kTeeDown, tee_down_library());
        benchmark::DoNotOptimize(definition.declaration().inputs.size());
    }
}
BENCHMARK(BM_Describe)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Both aspects of one placement on a definition the host already holds: a new catalog part
// and arrayOfInputs, then "Physical" and "Operation", each into a new output collection.
void BM_Placement(benchmark::State& state) {
    const TeeDownCase& c = tee_down_case(static_cast<std::int32_t>(state.range(0)));
    const standin::PartDescription part = tee_down_part(c.pdb_code);
    const Definition definition(kTeeDown, tee_down_library());
    for (auto _ : state) {
        auto arrayOfInputs = definition.inputs(part, c.inputs);
        expect_success(definition.draw("Physical", arrayOfInputs), "Physical failed", state);
        expect_success(definition.draw("Operation", arrayOfInputs), "Operation failed", state);
    }
}

// The same placement from nothing: the definition created by programmatic id first.
void BM_PlacementFromProgid(benchmark::State& state) {
    const TeeDownCase& c = tee_down_case(static_cast<std::int32_t>(state.range(0)));
    const standin::PartDescription part = tee_down_part(c.pdb_code);
    for (auto _ : state) {
        const Definition definition(kTeeDown, tee_down_library());
        auto arrayOfInputs = definition.inputs(part, c.inputs);
        expect_success(definition.draw("Physical", arrayOfInputs), "Physical failed", state);
        expect_success(definition.draw("Operation", arrayOfInputs), "Operation failed", state);
    }
}

void each_code(benchmark::internal::Benchmark* b) {
    b->ArgName("PdbCode");
    for (const auto& c : tee_down_cases()) b->Arg(c.pdb_code);
    b->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Placement)->Apply(each_code);
BENCHMARK(BM_PlacementFromProgid)->Apply(each_code);

}  // namespace
}  // namespace placement

int main(int argc, char** argv) {
    const placement::TemporaryRegistry registry;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
