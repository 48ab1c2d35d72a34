// Removing a prefix install with `make uninstall PREFIX=...`: exactly the files `cmake --install`
// wrote there (other installs from the same build tree, as the tests and packaging make, do not
// confuse it), the folders it created once empty, nothing the user put there, and nothing outside
// the prefix however the manifest reads.
#include "install_tree.h"
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Every file and folder below root, relative to it.
std::set<std::string> entries(const fs::path& root) {
    std::set<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        all.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    return all;
}

ExitResult makeUninstall(const fs::path& prefix, std::string* output) {
    ExitResult result;
    *output = runCommand(
        {"make", "-s", "-C", QUORVEL_SOURCE_DIR, "uninstall", "PREFIX=" + prefix.string()}, {}, 60s,
        &result);
    return result;
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(Uninstall, RemovesWhatTheInstallWroteAndKeepsWhatWasThere) {
    ScratchDir root("uninstall");
    const fs::path prefix = root.path() / "my prefix", other = root.path() / "other";
    // The user's own files in folders the install also fills.
    writeFile(prefix / "bin/own-tool", "#!/bin/sh\n");
    writeFile(prefix / "share/man/man1/own-tool.1", ".TH OWN 1\n");
    const std::set<std::string> before = entries(prefix);

    ASSERT_EQ(cmakeInstall(prefix), "");
    ASSERT_EQ(cmakeInstall(prefix), ""); // installed twice over itself
    ASSERT_EQ(cmakeInstall(other), "");  // and elsewhere after it, as the tests do

    // The manifest lists each file the install wrote, and nothing else.
    std::set<std::string> listed, written;
    std::ifstream manifest(prefix / manifestPath);
    for (std::string line; std::getline(manifest, line);)
        if (line.starts_with("file ")) listed.insert(line.substr(5));
    for (const std::string& name : fileNames(readTree(prefix)))
        if (!before.count(name) && name != manifestPath) written.insert(name);
    EXPECT_EQ(listed, written);
    for (const InstalledFile& file : expectedFiles())
        EXPECT_TRUE(listed.count(file.path)) << file.path;

    std::string output;
    const ExitResult result = makeUninstall(prefix, &output);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << output;
    EXPECT_EQ(entries(prefix), before);
    // The other prefix keeps its install.
    for (const InstalledFile& file : expectedFiles())
        EXPECT_TRUE(fs::exists(other / file.path)) << file.path;
}

TEST(Uninstall, LeavesAFreshPrefixEmpty) {
    ScratchDir root("uninstall");
    const fs::path prefix = root.path() / "fresh prefix";
    fs::create_directory(prefix);
    ASSERT_EQ(cmakeInstall(prefix), "");
    ASSERT_EQ(cmakeInstall(prefix), "");
    std::string output;
    const ExitResult result = makeUninstall(prefix, &output);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << output;
    EXPECT_EQ(entries(prefix), std::set<std::string>{});
}

// A manifest naming paths outside the prefix (edited, or damaged) removes nothing there.
TEST(Uninstall, RemovesNothingOutsideThePrefix) {
    ScratchDir root("uninstall");
    const fs::path prefix = root.path() / "prefix";
    ASSERT_EQ(cmakeInstall(prefix), "");
    const fs::path outside = root.path() / "keep.txt";
    writeFile(outside, "keep");
    std::ofstream(prefix / manifestPath, std::ios::app)
        << "file ../keep.txt\nfile " << outside.string() << "\nfile bin/../../keep.txt\n"
        << "dir ..\n";

    std::string output;
    const ExitResult result = makeUninstall(prefix, &output);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << output;
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(prefix)); // the prefix is the user's: only folders below it go
    EXPECT_EQ(entries(prefix), std::set<std::string>{});
}

TEST(Uninstall, WithoutAManifestSaysSoAndRemovesNothing) {
    ScratchDir root("uninstall");
    writeFile(root.path() / "bin/mazerun", "#!/bin/sh\n");
    std::string output;
    const ExitResult result = makeUninstall(root.path(), &output);
    ASSERT_TRUE(result.exited);
    EXPECT_NE(result.status, 0);
    EXPECT_TRUE(fs::exists(root.path() / "bin/mazerun"));
}

} // namespace
