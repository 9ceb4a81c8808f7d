#pragma once
// Prints, after the usual table, chosen ratios of two benchmarks of the same run, so that
// figures compare with a reference measured on the same machine at the same time. CPU
// time is compared: on a shared machine the wall clock also counts other jobs' turns.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string text;        // what the ratio means, printed before it
        std::string numerator;   // benchmark names
        std::string denominator;
        double atMost = 0;       // the target; 0 prints the figure alone
    };

    explicit TRatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio& r : ratios_) {
            const auto n = cpu_.find(r.numerator);
            const auto d = cpu_.find(r.denominator);
            if (n == cpu_.end() || d == cpu_.end() || d->second <= 0)
                continue;
            const double value = n->second / d->second;
            std::printf("%s: %.2f", r.text.c_str(), value);
            if (r.atMost > 0)
                std::printf(" (target at most %.2f: %s)", r.atMost, value <= r.atMost ? "met" : "NOT met");
            std::printf("\n");
        }
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> cpu_;
};
