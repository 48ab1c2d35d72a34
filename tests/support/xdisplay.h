// A private virtual X display per test, and the X tools the end-to-end and render tests drive it
// with: xdotool for real key and mouse events, xwininfo for geometry, xwd + convert for
// screenshots, and the ESC-quits step the program tests share.
#pragma once

#include "picture.h"
#include "process.h"

#include <string>
#include <vector>

namespace testsupport {

// Xvfb on a free display number of its own (-displayfd), ended by process id when destroyed.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(int width = 1280, int height = 1024);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; } // ":N"
    std::map<std::string, std::string> env() const { return {{"DISPLAY", name_}}; }

    // Runs an X client tool on this display (bounded) and returns its stdout.
    std::string tool(const std::vector<std::string>& argv, ExitResult* result = nullptr) const;

    // Window id of the first visible window whose name matches, waiting up to timeout; 0 if none.
    unsigned long findWindow(const std::string& name,
                             std::chrono::milliseconds timeout = 20s) const;
    void keyDown(unsigned long window, const std::string& key) const;
    void keyUp(unsigned long window, const std::string& key) const;
    void keyTap(unsigned long window, const std::string& key) const;
    void mouseMove(unsigned long window, int x, int y) const;
    void mouseDown(int button) const;
    void mouseUp(int button) const;
    void resize(unsigned long window, int width, int height) const;

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometry(unsigned long window) const; // relative to the parent
    std::vector<unsigned long> children(unsigned long window) const;

    // Saves a PNG of the window at pngPath; returns false if the capture failed.
    bool screenshot(unsigned long window, const std::string& pngPath) const;
    // A screenshot of the window kept as <shotsDir>/<name>.png and read back; a failed capture or
    // read is a test failure and gives an empty picture.
    Picture shot(unsigned long window, const std::string& name) const;

  private:
    int pid_ = -1;
    std::string name_;
};

// Where tests put their screenshots: $QUORVEL_SHOTS, else build/shots under the build tree.
std::string shotsDir();

// ESC pressed in the window ends the program within timeout with exit status 1.
void expectEscQuits(const VirtualDisplay& display, unsigned long window, ChildProcess& child,
                    std::chrono::milliseconds timeout = 10s);

} // namespace testsupport
