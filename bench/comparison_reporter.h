// A console reporter that ends a benchmark run with ratios: each figure against a baseline measured
// in the same run, so the result means something on a busy, shared machine where absolute times
// move from run to run.
//
// The time of a benchmark is the median over its repetitions of the time per iteration (CPU time of
// the benchmark thread, or wall time for work done by other threads such as a GL driver's). Each
// comparison ends as one line and one summary-table row (summary_table.h).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

enum class BenchClock { cpu, wall };

struct Comparison {
    std::string label;    // what the row measures, e.g. "character draw, heavy model"
    std::string figure;   // benchmark name and arguments ("resample/256"), without other suffixes
    std::string baseline; // benchmark name of the floor it is compared with
    double target = 0;    // largest acceptable figure / baseline; 0 when there is none
    BenchClock clock = BenchClock::cpu;
    // When set, both are shown as throughput (bytes per second from SetBytesProcessed).
    bool throughput = false;
};

class ComparisonReporter : public benchmark::ConsoleReporter {
  public:
    explicit ComparisonReporter(std::vector<Comparison> comparisons);
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    struct Samples {
        std::vector<double> cpu, wall, bytesPerSecond;
    };
    std::vector<Comparison> comparisons_;
    std::map<std::string, Samples> samples_;
};

// Runs the registered benchmarks with the reporter; returns main's exit status.
int runWithComparisons(int argc, char** argv, std::vector<Comparison> comparisons);
