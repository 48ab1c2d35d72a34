// Formatting of figures and the rows of the summary table.
#include "summary_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Turns timing samples into a median, numbers into short texts, and a finished comparison into a
// printed line and a table row. Callers take medians first, format them, and pass the texts with
// the raw ratio to reportComparison(). The median sorts its own copy, so the caller's samples keep
// their order.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The value picks the unit: 16666667 ns becomes "16.7 ms".
std::string formatDuration(double ns) {
    char text[32];
    if (ns >= 1e9)
        std::snprintf(text, sizeof text, "%.3g s", ns / 1e9);
    else if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.3g ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.3g us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.3g ns", ns);
    return text;
}

std::string formatRate(double bytesPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB/s", bytesPerSecond / 1e6);
    return text;
}

void reportComparison(const std::string& label, const std::string& figure,
                      const std::string& baseline, double ratio, double target) {
    char targetText[32] = "-";
    if (target > 0) std::snprintf(targetText, sizeof targetText, "<= %.2f", target);
    // The verdict uses the unrounded ratio, so 1.504 against a target of 1.5 prints as 1.50x and
    // still gets NO.
    const char* verdict = target <= 0 ? "-" : ratio <= target ? "yes" : "NO";
    std::printf("%s: %s against %s = %.2fx%s%s\n", label.c_str(), figure.c_str(), baseline.c_str(),
                ratio, target > 0 ? ", target " : "", target > 0 ? targetText : "");
    std::fflush(stdout);
    const char* path = std::getenv("QUORVEL_BENCH_TABLE");
    if (!path || !*path) return;
    // Append mode lets several benchmark programs add to one table; if it cannot be opened, only
    // the printed line remains.
    if (std::FILE* table = std::fopen(path, "a")) {
        std::fprintf(table, "%s\t%s\t%s\t%.2f\t%s\t%s\n", label.c_str(), figure.c_str(),
                     baseline.c_str(), ratio, targetText, verdict);
        std::fclose(table);
    }
}
