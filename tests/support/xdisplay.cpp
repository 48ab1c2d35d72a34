/*
 * Runs an Xvfb server as a child process and drives its windows by running command-line X tools
 * against it. The constructor learns the display number from a pipe; env passes it as DISPLAY to
 * each command started through tool, which goes through runCommand. Queries parse the text the
 * tools print, and input is sent by xdotool. Screenshots take two steps, a window dump and a
 * conversion, and shot reads the result back as a Picture.
 */
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// On any failure name_ stays empty, which is what ok reports.
VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Only the read end closes on exec; Xvfb must inherit the write end to report its number
    // there.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fdArg = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        // With -displayfd Xvfb picks a free display and writes its number and a newline to the
        // descriptor once it is ready.
        execlp("Xvfb", "Xvfb", "-displayfd", fdArg.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early shows up as end of file instead of
    // using up the full 15 seconds.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < end) {
        // The 200 ms poll lets the loop recheck its deadline while nothing arrives. Reading the
        // bytes 5, 7 and newline gives the name ":57".
        if (poll(&p, 1, 200) > 0) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0) break;
            if (c == '\n') break;
            number += c;
        }
    }
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
}

// SIGTERM comes first so that Xvfb can remove its lock file and socket. After 200 checks 10 ms
// apart, about 2 seconds, SIGKILL follows and the last waitpid blocks until the process is reaped.
VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string VirtualDisplay::tool(const std::vector<std::string>& argv, ExitResult* result) const {
    return runCommand(argv, env(), 20s, result);
}

unsigned long VirtualDisplay::findWindow(const std::string& name,
                                         std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // The name is used as a regular expression, anchored so that "maze" does not match
        // "mazetwin". Of several ids, one per line, strtoul reads the first and stops at the
        // newline.
        std::string out = tool({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
        if (!out.empty()) return std::strtoul(out.c_str(), nullptr, 10);
        std::this_thread::sleep_for(100ms);
    }
    return 0;
}

void VirtualDisplay::keyDown(unsigned long w, const std::string& key) const {
    tool({"xdotool", "keydown", "--window", std::to_string(w), key});
}
void VirtualDisplay::keyUp(unsigned long w, const std::string& key) const {
    tool({"xdotool", "keyup", "--window", std::to_string(w), key});
}
// Each call runs xdotool to its end, so the press is sent before the release.
void VirtualDisplay::keyTap(unsigned long w, const std::string& key) const {
    keyDown(w, key);
    keyUp(w, key);
}
void VirtualDisplay::mouseMove(unsigned long w, int x, int y) const {
    tool({"xdotool", "mousemove", "--window", std::to_string(w), std::to_string(x),
          std::to_string(y)});
}
// No window is given: the button acts wherever the pointer is, so call mouseMove first.
void VirtualDisplay::mouseDown(int button) const {
    tool({"xdotool", "mousedown", std::to_string(button)});
}
void VirtualDisplay::mouseUp(int button) const {
    tool({"xdotool", "mouseup", std::to_string(button)});
}
void VirtualDisplay::resize(unsigned long w, int width, int height) const {
    // With --sync, xdotool waits for the new size to take effect before it returns.
    tool({"xdotool", "windowsize", "--sync", std::to_string(w), std::to_string(width),
          std::to_string(height)});
}

VirtualDisplay::Geometry VirtualDisplay::geometry(unsigned long w) const {
    Geometry g;
    std::istringstream in(tool({"xwininfo", "-id", std::to_string(w)}));
    std::string line;
    while (std::getline(in, line)) {
        // Reads the number after a label: "Width: 640" gives 640, as atoi skips the spaces. The
        // search is case-sensitive, so "Border width:" does not match. Fields whose label never
        // appears stay 0.
        auto value = [&](const char* key, int& into) {
            auto pos = line.find(key);
            if (pos != std::string::npos) into = std::atoi(line.c_str() + pos + std::strlen(key));
        };
        value("Relative upper-left X:", g.x);
        value("Relative upper-left Y:", g.y);
        value("Width:", g.width);
        value("Height:", g.height);
    }
    return g;
}

std::vector<unsigned long> VirtualDisplay::children(unsigned long w) const {
    std::vector<unsigned long> ids;
    std::istringstream in(tool({"xwininfo", "-children", "-id", std::to_string(w)}));
    std::string line;
    bool inList = false;
    while (std::getline(in, line)) {
        // The root and parent ids printed before this heading must not be collected. A window
        // without children gets "0 children." with no colon, so the list stays empty.
        if (line.find("child") != std::string::npos && line.find(':') != std::string::npos) {
            inList = true;
            continue;
        }
        if (!inList) continue;
        auto pos = line.find("0x");
        // The first hexadecimal number on a line is the child's id.
        if (pos != std::string::npos) ids.push_back(std::strtoul(line.c_str() + pos, nullptr, 16));
    }
    return ids;
}

bool VirtualDisplay::screenshot(unsigned long w, const std::string& pngPath) const {
    const std::string xwdPath = pngPath + ".xwd";
    ExitResult r;
    tool({"xwd", "-silent", "-id", std::to_string(w), "-out", xwdPath}, &r);
    // A tool that timed out or was killed has exited false, so checking the status alone is not
    // enough.
    if (!r.exited || r.status != 0) return false;
    tool({"convert", "xwd:" + xwdPath, pngPath}, &r);
    // The intermediate dump is removed whether or not the conversion worked.
    unlink(xwdPath.c_str());
    return r.exited && r.status == 0;
}

Picture VirtualDisplay::shot(unsigned long w, const std::string& name) const {
    const std::string path = shotsDir() + "/" + name + ".png";
    Picture pic;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(screenshot(w, path)) << path;
    EXPECT_TRUE(pic.load(path)) << path;
    return pic;
}

std::string shotsDir() {
    const char* dir = std::getenv("QUORVEL_SHOTS");
    std::string d = dir ? dir : QUORVEL_BUILD_DIR "/shots";
    // The result is ignored because the folder usually exists already. Only the last level is
    // created, so its parent must be there.
    mkdir(d.c_str(), 0755);
    return d;
}

void expectEscQuits(const VirtualDisplay& display, unsigned long window, ChildProcess& child,
                    std::chrono::milliseconds timeout) {
    display.keyTap(window, "Escape");
    const ExitResult r = child.wait(timeout);
    // Stops here on a time-out, when the fields checked below hold only their defaults. It returns
    // from this helper alone; the calling test carries on.
    ASSERT_FALSE(r.timedOut);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
}

} // namespace testsupport
