// mdlview --shot of the default character, timed as a whole process from fork to the end of the
// process (the file is closed and renamed into place before it exits), against
// bench_offscreen_clear: the same off-screen context and PNG writing without a model. The two run
// alternately for several rounds without any display; the figures are medians. The shot must also
// stay within half a second.
#include "summary_table.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Wall milliseconds from fork to the child's end; negative if it failed.
double timeProcess(const std::vector<std::string>& argv) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (chdir(QUORVEL_RUN_DIR) != 0) _exit(127);
        unsetenv("DISPLAY");
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    char folder[] = "/tmp/quorvel-bench-shot-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string shot = std::string(folder) + "/shot.png";
    const std::string clear = std::string(folder) + "/clear.png";
    std::vector<double> shots, clears;
    for (int round = 0; round < rounds; ++round)
        for (int turn = 0; turn < 2; ++turn) {
            const bool model = (round + turn) % 2 == 0;
            const double ms =
                model ? timeProcess({QUORVEL_BIN_DIR "/mdlview", "--shot", shot, "homer.mdl"})
                      : timeProcess({QUORVEL_BIN_DIR "/bench_offscreen_clear", clear});
            if (ms < 0) {
                std::fprintf(stderr, "bench_shot: %s failed\n", model ? "mdlview" : "the clear");
                return 1;
            }
            std::printf("round %d %-22s %7.1f ms\n", round + 1,
                        model ? "mdlview --shot" : "bench_offscreen_clear", ms);
            (model ? shots : clears).push_back(ms);
        }
    std::remove(shot.c_str());
    std::remove(clear.c_str());
    rmdir(folder);
    const double s = median(shots), c = median(clears);
    reportComparison("mdlview --shot, default character", formatDuration(s * 1e6),
                     formatDuration(c * 1e6), s / c, 0);
    reportComparison("mdlview --shot, half-second budget", formatDuration(s * 1e6),
                     formatDuration(500e6), s / 500.0, 1.0);
    return 0;
}
