/*
 * Collects one time figure per benchmark while the console report is printed, then turns pairs of
 * those figures into a table of ratios with verdicts. ReportRuns fills FFigures, and Finalize
 * reads it, so the table can draw only on benchmarks reported before Finalize. A rule whose
 * figures are missing, because a benchmark was filtered out or failed, gets no row.
 */
#include "ratio_report.h"

#include <cstdio>
#include <ostream>

void TRatioReporter::ReportRuns(const std::vector<Run>& Reports)
{
    ConsoleReporter::ReportRuns(Reports);
    for (const Run& run : Reports) {
        if (run.error_occurred) {
            continue;
        }
        // With repetitions the median stands for the benchmark; without, its one run does.
        const bool median = run.run_type == Run::RT_Aggregate;
        if (median && run.aggregate_name != "median") {
            continue;
        }
        // The key leaves out suffixes such as "/iterations:1/manual_time", so a rule can name a
        // benchmark just as it was registered.
        TFigure& figure = FFigures[run.run_name.function_name];
        // Once a median is stored, a later single run must not replace it; among single runs the
        // last one wins.
        if (figure.Median && !median) {
            continue;
        }
        // The adjusted times are per iteration in the run's own unit. The multiplier is units per
        // second, so 250 ms becomes 250 / 1000 = 0.25 s, and benchmarks with different units stay
        // comparable.
        const double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        figure.CpuSeconds = run.GetAdjustedCPUTime() * toSeconds;
        figure.RealSeconds = run.GetAdjustedRealTime() * toSeconds;
        figure.Median = median;
        for (const auto& [name, counter] : run.counters) {
            figure.Counters[name] = counter.value;
        }
    }
}

void TRatioReporter::Finalize()
{
    std::ostream& out = GetOutputStream();
    out << "\nRatios measured in this run (speed: peer time / our time; cost: our time / floor time)\n";
    char line[256];
    std::snprintf(line, sizeof line, "%-70s %9s %10s\n", "Figure", "Ratio", "Target");
    out << line;
    for (const TRatioRule& rule : FRules) {
        const auto ours = FFigures.find(rule.Ours);
        if (ours == FFigures.end()) {
            continue; // filtered out of this run
        }
        double ratio = 0;
        const char* relation = ">=";
        if (rule.Kind == TRatioRule::rkCounter) {
            const auto counter = ours->second.Counters.find(rule.Peer);
            if (counter == ours->second.Counters.end()) {
                continue;
            }
            ratio = counter->second;
            relation = "<";
        } else if (rule.Kind == TRatioRule::rkSmooth) {
            const std::size_t bar = rule.Peer.find('|');
            const auto left = FFigures.find(rule.Peer.substr(0, bar));
            const auto right = FFigures.find(rule.Peer.substr(bar + 1));
            if (left == FFigures.end() || right == FFigures.end()) {
                continue;
            }
            const auto speed = [&rule](const TFigure& Figure) {
                const auto size = Figure.Counters.find("MB");
                const double seconds = rule.ManualTime ? Figure.RealSeconds : Figure.CpuSeconds;
                return size == Figure.Counters.end() ? 0.0 : size->second / seconds;
            };
            // With neighbours at 100 and 110 MB/s and ours at 90, the ratio is 90 / 105 = 0.86,
            // which misses a limit of 0.9.
            ratio = speed(ours->second) / ((speed(left->second) + speed(right->second)) / 2);
        } else {
            const auto peer = FFigures.find(rule.Peer);
            if (peer == FFigures.end()) {
                continue;
            }
            if (rule.Kind == TRatioRule::rkSpeed || rule.Kind == TRatioRule::rkSpeedInfo) {
                // A peer at 30 ms against our 20 ms gives 1.50, so above 1 means we are faster.
                ratio = rule.ManualTime ? peer->second.RealSeconds / ours->second.RealSeconds
                                        : peer->second.CpuSeconds / ours->second.CpuSeconds;
            } else { // time against a floor, which includes waiting for the file system
                ratio = ours->second.RealSeconds / peer->second.RealSeconds;
                relation = "<=";
            }
        }
        char target[32] = "";
        const char* verdict = "";
        if (rule.Kind != TRatioRule::rkTimeCostInfo && rule.Kind != TRatioRule::rkSpeedInfo) {
            // The unrounded ratio is compared: 0.996 against a limit of 1.0 prints as 1.00x and
            // still counts as MISSED. A counter equal to its limit misses too.
            const bool held = rule.Kind == TRatioRule::rkSpeed || rule.Kind == TRatioRule::rkSmooth
                                  ? ratio >= rule.Limit
                              : rule.Kind == TRatioRule::rkTimeCost ? ratio <= rule.Limit
                                                                    : ratio < rule.Limit;
            std::snprintf(target, sizeof target, "%s %.2f", relation, rule.Limit);
            verdict = held ? "met" : "MISSED";
        }
        std::snprintf(line, sizeof line, "%-70s %8.2fx %10s  %s\n", rule.Label.c_str(), ratio, target, verdict);
        out << line;
    }
    ConsoleReporter::Finalize();
}
