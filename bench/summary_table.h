// The one line per comparison every benchmark program prints at its end, and the row it appends to
// the summary table bench/run.sh shows after all suites (the file named by QUORVEL_BENCH_TABLE,
// tab-separated: label, figure, baseline, ratio, target, verdict).
#pragma once

#include <string>
#include <vector>

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// "12.3 ms", "456 us": three significant digits in a unit that suits the value.
std::string formatDuration(double nanoseconds);
// "1234 MB/s" (decimal megabytes).
std::string formatRate(double bytesPerSecond);

// Prints "<label>: <figure> against <baseline> = <ratio>x[, target <= T]" and appends the table
// row. A target of 0 means the row has none.
void reportComparison(const std::string& label, const std::string& figure,
                      const std::string& baseline, double ratio, double target);
