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
    std::string package = "quorvel"; // the Debian package that holds it
};

// Every file a Debian user looks for, relative to the prefix (manual pages uncompressed).
std::vector<InstalledFile> expectedFiles();
// The model tools the build installs (QUORVEL_TOOLS in packaging/install.cmake).
std::vector<std::string> toolNames();
// Where the install keeps its manifest for uninstalling, relative to the prefix.
inline const char* manifestPath = "share/quorvel/install_manifest.txt";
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
// each page of ours gives; at widths 72, 80 and 100, in the C locale (where groff hyphenates) and
// C.UTF-8, no line ends in a hyphen the page's text does not have.
void expectManualPageRenders(const std::filesystem::path& page);

} // namespace testsupport
