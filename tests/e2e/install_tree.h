// What the install and package tests share: the files an install must hold, a snapshot of a folder
// tree, `cmake --install` of this build, and the check that a manual page renders cleanly.
#pragma once

#include "scratch.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct InstalledFile {
    std::string path; // relative to the prefix
    bool executable = false;
};

// Every file a Debian user looks for, relative to the prefix (manual pages uncompressed).
std::vector<InstalledFile> expectedFiles();
std::vector<int> iconSizes();

struct TreeFile {
    Bytes bytes;
    bool executable = false;
};
using FileTree = std::map<std::string, TreeFile>; // by path relative to the root

FileTree readTree(const std::filesystem::path& root); // regular files and symbolic links
std::vector<std::string> fileNames(const FileTree& tree);
bool isElf(const Bytes& bytes);

// `cmake --install` of this build into prefix (below destdir when one is given); "" when it
// succeeded, else what it printed.
std::string cmakeInstall(const std::filesystem::path& prefix,
                         const std::filesystem::path& destdir = {});

// `man -l` renders the page with every groff warning on, prints no warning and has the sections
// each page of ours gives.
void expectManualPageRenders(const std::filesystem::path& page);

} // namespace testsupport
