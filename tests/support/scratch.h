// Scratch folders and whole-file reads and writes for tests that set up files on disk: a unique
// folder removed at the end (empty, or holding a copy of the run folder), a guard that makes a
// folder the working folder for a while, and byte-level reads, writes and edits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchDir {
  public:
    enum class Contents { empty, runFolder }; // runFolder: a copy of QUORVEL_RUN_DIR's files

    explicit ScratchDir(const std::string& tag = "scratch", Contents contents = Contents::empty);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Makes a folder the working folder while it lives, then returns to the previous one.
class WorkingDir {
  public:
    explicit WorkingDir(const std::filesystem::path& dir);
    ~WorkingDir();
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

  private:
    std::filesystem::path previous_;
};

// The whole file; empty when it cannot be read.
Bytes readBytes(const std::filesystem::path& path);
// Replaces whatever is at path (file or folder) with a file holding bytes; false on failure.
bool writeBytes(const std::filesystem::path& path, const Bytes& bytes);
// Rewrites a file through an edit of its bytes.
void editFile(const std::filesystem::path& path, const std::function<void(Bytes&)>& change);

} // namespace testsupport
