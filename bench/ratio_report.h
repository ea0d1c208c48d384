#pragma once

// The console report, followed by a table that sets each of our figures against its peer from the
// same run. Single figures swing with the load of the machine; the ratios of neighbours hold.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct TRatioRule
{
    enum TKind {
        rkSpeed,        // peer time / our time, at least Limit
        rkTimeCost,     // our time / floor time, at most Limit
        rkCounter,      // a counter of Ours, below Limit
        rkTimeCostInfo, // our time / floor time, shown without a target
        rkSpeedInfo,    // peer time / our time, shown without a target
        rkSmooth,       // our MB per second / the mean of the neighbours' (Peer: "left|right"), at least Limit
    };
    std::string Label;
    std::string Ours; // benchmark name, without aggregate suffix
    std::string Peer; // benchmark name, or the counter's name for rkCounter
    TKind Kind;
    double Limit;
    // Speeds from the time that the benchmarks report themselves (a child process's CPU time), not
    // from this process's CPU time. A benchmark of rkSmooth has the counter "MB", its input's size.
    bool ManualTime = false;
};

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit TRatioReporter(std::vector<TRatioRule> Rules) : FRules(std::move(Rules)) {}

    void ReportRuns(const std::vector<Run>& Reports) override;
    void Finalize() override;

private:
    struct TFigure
    {
        double CpuSeconds = 0;
        double RealSeconds = 0;
        std::map<std::string, double> Counters;
        bool Median = false;
    };

    std::vector<TRatioRule> FRules;
    std::map<std::string, TFigure> FFigures;
};
