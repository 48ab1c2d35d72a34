// Output capture and open-descriptor counts for the picture reader tests (their scratch folders
// come from the test support's scratch.h).
#pragma once

#include "scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace imagetest {

// Everything written to stdout and stderr while it is alive; read with take().
class OutputCapture {
  public:
    OutputCapture() {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
    }
    std::string take() {
        std::fflush(stdout);
        std::fflush(stderr);
        std::string all = ::testing::internal::GetCapturedStdout();
        all += ::testing::internal::GetCapturedStderr();
        return all;
    }
};

// Descriptors open in this process, to see that a reader closed its file.
inline int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

} // namespace imagetest
