// Median times per benchmark, ratios of figures to their baselines, and the summary rows.
#include "comparison_reporter.h"

#include "summary_table.h"

// Gathers the time per iteration of each counted run under its benchmark's name, then prints the
// ratio of medians for each requested pair. ReportRuns() fills samples_ batch by batch, Finalize()
// reads it after the last batch, and runWithComparisons() puts both to work for a benchmark
// program's main().
ComparisonReporter::ComparisonReporter(std::vector<Comparison> comparisons)
    : comparisons_(std::move(comparisons)) {}

void ComparisonReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregate rows are skipped because Finalize() takes its own median, and zero iterations
        // would divide by zero below.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            continue;
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        Samples& samples = samples_[name];
        // Per-iteration times in nanoseconds, whatever unit the benchmark displays.
        const double iterations = double(run.iterations);
        // Accumulated times are seconds over the whole run: 0.5 s in 200 iterations stores 2500000
        // ns.
        samples.cpu.push_back(run.cpu_accumulated_time * 1e9 / iterations);
        samples.wall.push_back(run.real_accumulated_time * 1e9 / iterations);
        const auto bytes = run.counters.find("bytes_per_second");
        if (bytes != run.counters.end()) samples.bytesPerSecond.push_back(bytes->second.value);
    }
}

void ComparisonReporter::Finalize() {
    ConsoleReporter::Finalize();
    for (const Comparison& c : comparisons_) {
        const auto figure = samples_.find(c.figure), baseline = samples_.find(c.baseline);
        if (figure == samples_.end() || baseline == samples_.end()) continue; // filtered out
        const bool wall = c.clock == BenchClock::wall;
        const double f = median(wall ? figure->second.wall : figure->second.cpu);
        const double b = median(wall ? baseline->second.wall : baseline->second.cpu);
        // A baseline median of zero would leave the ratio without meaning, so the pair gets no
        // row.
        if (b <= 0) continue;
        // Throughput changes only the figures shown. The ratio stays time over time, so the target
        // is still an upper limit.
        if (c.throughput)
            reportComparison(c.label, formatRate(median(figure->second.bytesPerSecond)),
                             formatRate(median(baseline->second.bytesPerSecond)), f / b, c.target);
        else
            reportComparison(c.label, formatDuration(f), formatDuration(b), f / b, c.target);
    }
}

int runWithComparisons(int argc, char** argv, std::vector<Comparison> comparisons) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ComparisonReporter reporter(std::move(comparisons));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
