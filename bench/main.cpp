// The benchmarks of the JSON library and of the conversion run, each beside its peer, and the
// table of ratios at the end. Takes the usual Google Benchmark options (--benchmark_filter=...,
// --benchmark_repetitions=...).

#include <benchmark/benchmark.h>

#include "benchmarks.h"

int main(int argc, char** argv)
{
    std::vector<TRatioRule> rules;
    RegisterJsonBenchmarks(rules);
    RegisterConversionBenchmarks(rules);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TRatioReporter reporter(std::move(rules));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
