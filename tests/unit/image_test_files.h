// Scratch folders and output capture for the picture reader tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace imagetest {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchDir {
  public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("quorvel-image-" + std::to_string(getpid()) + "-" +
                 (info ? std::string(info->name()) : std::string("x")));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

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
