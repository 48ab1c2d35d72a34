// A running mdlview on its own virtual display, with its window found: keys tapped into it, its
// window shot, its standard output waited for, and Esc that must end it with status 0.
#pragma once

#include "xdisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace mdlviewtest {

using namespace testsupport;
using namespace std::chrono_literals;

struct Viewer {
    VirtualDisplay display{1280, 1024};
    std::unique_ptr<ChildProcess> child;
    unsigned long window = 0;

    Viewer(const std::string& folder, const std::string& model) {
        child = std::make_unique<ChildProcess>(
            std::vector<std::string>{QUORVEL_BIN_DIR "/mdlview", model}, folder, display.env());
        window = display.findWindow("mdlview: " + model);
    }
    void tap(const std::string& key) const {
        display.keyTap(window, key);
        std::this_thread::sleep_for(300ms); // a few frames at about 60 a second
    }
    Picture shot(const std::string& name) const { return display.shot(window, name); }
    // Waits up to `limit` for a line on standard output.
    bool said(const std::string& line, std::chrono::milliseconds limit = 3s) const {
        for (auto waited = 0ms; waited <= limit; waited += 100ms) {
            if (child->output().find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    void quit() const {
        display.keyTap(window, "Escape");
        const ExitResult r = child->wait(10s);
        EXPECT_TRUE(r.exited && r.status == 0);
    }
};

} // namespace mdlviewtest
