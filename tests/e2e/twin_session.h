// A running mazetwin on its own virtual display, with its three windows found, and the picture
// measures its end-to-end tests judge screenshots by.
#pragma once

#include "xdisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace twintest {

using namespace testsupport;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

class TwinSession {
  public:
    TwinSession()
        : display_(1280, 1024),
          game_({QUORVEL_BIN_DIR "/mazetwin"}, QUORVEL_RUN_DIR, display_.env()) {
        main_ = display_.findWindow("Quorvel");
        if (!main_) return;
        // The main window's first reshape lays the subwindows out; wait until both are placed.
        for (int i = 0; i < 100 && !(overview_ && perspective_); ++i) {
            for (unsigned long child : display_.children(main_)) {
                const auto g = display_.geometry(child);
                if (g.x == 25 && g.width == 400) overview_ = child;
                if (g.x == 450 && g.width == 400) perspective_ = child;
            }
            if (!(overview_ && perspective_)) std::this_thread::sleep_for(100ms);
        }
        // A few frames so both views and their characters are drawn.
        std::this_thread::sleep_for(800ms);
    }

    bool ok() const { return main_ && overview_ && perspective_; }
    std::string diagnostics() { return game_.output() + game_.errorOutput(); }

    VirtualDisplay& display() { return display_; }
    ChildProcess& game() { return game_; }
    unsigned long mainWindow() const { return main_; }
    unsigned long overview() const { return overview_; }
    unsigned long perspective() const { return perspective_; }

    // A screenshot of the main window with both views, kept as e2e-mazetwin-<name>.png.
    Picture shot(const std::string& name) { return display_.shot(main_, "e2e-mazetwin-" + name); }

    // Sends a key to one window and gives the program a few timer periods to show it.
    void tap(unsigned long window, const std::string& key) {
        display_.keyTap(window, key);
        std::this_thread::sleep_for(500ms);
    }

    // Presses the right button at (x, y) of a window, moves by (dx, dy) in steps, and releases.
    void rightDrag(unsigned long window, int x, int y, int dx, int dy) {
        display_.mouseMove(window, x, y);
        display_.mouseDown(3);
        for (int i = 1; i <= 4; ++i) display_.mouseMove(window, x + dx * i / 4, y + dy * i / 4);
        display_.mouseUp(3);
        std::this_thread::sleep_for(500ms);
    }

  private:
    VirtualDisplay display_;
    ChildProcess game_;
    unsigned long main_ = 0, overview_ = 0, perspective_ = 0;
};

// Where the views are in a main-window screenshot at the start size.
inline constexpr Rect overviewRect{25, 25, 400, 400};
inline constexpr Rect perspectiveRect{450, 25, 400, 400};

// The part of a view away from the character, whose idle animation changes its pixels between any
// two shots: everything but a box around the overview's centre, or the perspective view's lower
// middle.
inline bool nearCharacter(const Rect& view, int x, int y) {
    const int cx = view.x + view.width / 2, cy = view.y + view.height / 2;
    if (view.x == overviewRect.x) return std::abs(x - cx) < 20 && std::abs(y - cy) < 20;
    return std::abs(x - cx) < 110 && y > cy - 100;
}

// Pixels of a view (away from the character) that differ by more than `tolerance` in any channel.
inline int changedPixels(const Picture& a, const Picture& b, const Rect& view, int tolerance = 12) {
    int n = 0;
    for (int y = view.y; y < view.y + view.height; ++y)
        for (int x = view.x; x < view.x + view.width; ++x) {
            if (nearCharacter(view, x, y)) continue;
            const std::uint8_t *p = a.at(x, y), *q = b.at(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

// Share of a rectangle's pixels satisfying pred.
template <class Pred> double share(const Picture& pic, const Rect& r, Pred pred) {
    return pic.fraction(r.x, r.y, r.width, r.height, pred);
}

} // namespace twintest
