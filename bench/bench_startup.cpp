// Start-up time: from process start to the first frame on screen, for mazerun and, side by side,
// for a minimal freeglut program (bench_first_frame) on the same virtual display.
//
// Method. The programs are not changed or instrumented. This watcher listens on the X server for
// its top-level windows being mapped (SubstructureNotify on the root window), takes the clock just
// before it forks the program, and from the moment the window is mapped reads three rows of the
// window's contents every millisecond (XGetImage of 1-pixel-high strips, cheap for the server)
// until any pixel is not black. A window shows black until its program's first buffer swap puts a
// whole frame in it at once, so that moment is when the first frame is on screen. The two programs
// run alternately, several rounds, each ended by its process id once its frame has been seen; the
// figure is the median over the rounds.
#include "summary_table.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto launchTimeout = std::chrono::seconds(30);
constexpr auto pollInterval = std::chrono::milliseconds(1);

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Reads of a window that is being destroyed fail; those failures are expected here.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

bool showsAnything(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    const int width = attributes.width, height = attributes.height;
    for (const int y : {height / 4, height / 2, height * 3 / 4}) {
        XImage* strip = XGetImage(display, window, 0, y, unsigned(width), 1, AllPlanes, ZPixmap);
        if (!strip) continue;
        bool lit = false;
        for (int x = 0; x < width && !lit; ++x) lit = (XGetPixel(strip, x, 0) & 0xFFFFFF) != 0;
        XDestroyImage(strip);
        if (lit) return true;
    }
    return false;
}

struct Launch {
    bool ok = false;
    double mappedMs = 0;     // process start to the window being mapped
    double firstFrameMs = 0; // process start to the first non-black contents
};

pid_t startProgram(const std::string& path, const std::string& folder) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO); // mazerun prints a line on every timer tick
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Waits until the window is destroyed (or a bound passes) so the next launch starts clean.
void awaitDestroyed(Display* display, Window window) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (window && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == DestroyNotify && event.xdestroywindow.window == window) return;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

Launch launch(Display* display, const std::string& path, const std::string& folder) {
    while (XPending(display)) {
        XEvent stale;
        XNextEvent(display, &stale);
    }
    Launch result;
    const Clock::time_point start = Clock::now();
    const pid_t pid = startProgram(path, folder);
    if (pid < 0) return result;
    Window window = 0;
    while (Clock::now() - start < launchTimeout) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !window) {
                window = event.xmap.window;
                result.mappedMs = millisecondsBetween(start, Clock::now());
            }
        }
        if (window && showsAnything(display, window)) {
            result.firstFrameMs = millisecondsBetween(start, Clock::now());
            result.ok = true;
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before its first frame (status %d)\n", path.c_str(),
                         status);
            return result;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    awaitDestroyed(display, window);
    if (!result.ok) std::fprintf(stderr, "%s: no first frame within the bound\n", path.c_str());
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_startup: no X display (DISPLAY is not set or not reachable)\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const std::string mazerun = QUORVEL_BIN_DIR "/mazerun";
    const std::string minimal = QUORVEL_BIN_DIR "/bench_first_frame";
    std::vector<double> gameFrame, gameMapped, minimalFrame, minimalMapped;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which program goes first, so neither always finds the caches warmer.
        for (int turn = 0; turn < 2; ++turn) {
            const bool game = (round + turn) % 2 == 0;
            const Launch run = launch(display, game ? mazerun : minimal, QUORVEL_RUN_DIR);
            if (!run.ok) return 1;
            std::printf("round %d %-17s mapped %7.1f ms, first frame %7.1f ms\n", round + 1,
                        game ? "mazerun" : "bench_first_frame", run.mappedMs, run.firstFrameMs);
            (game ? gameFrame : minimalFrame).push_back(run.firstFrameMs);
            (game ? gameMapped : minimalMapped).push_back(run.mappedMs);
        }
    }
    XCloseDisplay(display);

    std::printf("median to the window being mapped: mazerun %.1f ms, minimal %.1f ms\n",
                median(gameMapped), median(minimalMapped));
    const double game = median(gameFrame), baseline = median(minimalFrame);
    reportComparison("start-up to first frame, mazerun", formatDuration(game * 1e6),
                     formatDuration(baseline * 1e6), game / baseline, 1.5);
    return 0;
}
