// The Debian package as `make package` builds it (CPack on this build tree): its control fields,
// its files (the installed tree under /usr, manual pages compressed), its manual pages, and
// lintian's verdict.
#include "install_tree.h"
#include "process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Where the package holds a file `cmake --install` puts at `path` under the prefix: below usr/,
// with the game launchers in usr/games (Debian's place for games) and the manual pages compressed.
std::string packagedName(const std::string& path) {
    if (path == "bin/mazerun" || path == "bin/mazetwin") return "usr/games/" + path.substr(4);
    if (path.rfind("share/man/", 0) == 0) return "usr/" + path + ".gz";
    return "usr/" + path;
}

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// The package_build test (tests/e2e/install.cmake) makes the package before these run.
class DebianPackage : public ::testing::Test {
  protected:
    void SetUp() override {
        deb_ = fs::path(QUORVEL_PACKAGE_DIR) /
               ("quorvel_" + std::string(QUORVEL_VERSION) + "-1_" + architecture() + ".deb");
        ASSERT_TRUE(fs::exists(deb_)) << deb_ << " missing: ctest -L package builds it first";
    }
    static std::string architecture() { return trim(runCommand({"dpkg", "--print-architecture"})); }
    std::string field(const std::string& name) const {
        return trim(runCommand({"dpkg-deb", "-f", deb_.string(), name}));
    }
    const fs::path& deb() const { return deb_; }

  private:
    fs::path deb_;
};

TEST_F(DebianPackage, ControlFieldsNameThePackageAndOnlyRunTimeLibraries) {
    EXPECT_EQ(field("Package"), "quorvel");
    EXPECT_EQ(field("Version"), std::string(QUORVEL_VERSION) + "-1");
    EXPECT_EQ(field("Architecture"), architecture());
    EXPECT_EQ(field("Section"), "games");

    const std::string depends = field("Depends");
    // The packages of the libraries the programs link: freeglut, GLU, GL, libjpeg-turbo.
    for (const char* library :
         {R"((^|, )(freeglut3|libglut3[.0-9]*)( |,|$))", R"((^|, )libglu1-mesa( |,|$))",
          R"((^|, )libgl1( |,|$))", R"((^|, )libjpeg62-turbo( |,|$))", R"((^|, )libc6( |,|$))"})
        EXPECT_TRUE(std::regex_search(depends, std::regex(library)))
            << library << " in " << depends;
    // Nothing needed only to build: no headers, no compilers, no build or test tools.
    const std::regex name(R"((^|[,|]) *([a-z0-9.+-]+))");
    for (std::sregex_iterator it(depends.begin(), depends.end(), name), end; it != end; ++it) {
        const std::string package = (*it)[2];
        EXPECT_FALSE(package.ends_with("-dev")) << package;
        for (const char* tool : {"cmake", "ninja-build", "gcc", "g++", "clang-14", "make", "xvfb",
                                 "xdotool", "imagemagick", "lintian"})
            EXPECT_NE(package, tool);
    }
}

// The package holds exactly what `cmake --install` lays out, under /usr, as packagedName places it.
TEST_F(DebianPackage, HoldsTheInstalledFilesUnderUsr) {
    ScratchDir unpacked("unpacked"), installed("installed");
    ASSERT_EQ(runCommand({"dpkg-deb", "-x", deb().string(), unpacked.path().string()}), "");
    ASSERT_EQ(cmakeInstall(installed.path()), "");

    std::vector<std::string> expected;
    for (const std::string& name : fileNames(readTree(installed.path())))
        expected.push_back(packagedName(name));
    std::sort(expected.begin(), expected.end());
    const FileTree packed = readTree(unpacked.path());
    EXPECT_EQ(fileNames(packed), expected);

    for (const InstalledFile& file : expectedFiles()) {
        const std::string name = packagedName(file.path);
        const auto found = packed.find(name);
        if (found == packed.end()) continue; // reported above
        EXPECT_EQ(found->second.executable, file.executable) << name;
        if (isElf(found->second.bytes)) {
            const std::string sections =
                runCommand({"readelf", "-S", (unpacked.path() / name).string()});
            EXPECT_EQ(sections.find(".debug_info"), std::string::npos)
                << name << " is not stripped";
        }
    }
}

TEST_F(DebianPackage, ManualPagesRenderFromThePackage) {
    ScratchDir unpacked("unpacked");
    ASSERT_EQ(runCommand({"dpkg-deb", "-x", deb().string(), unpacked.path().string()}), "");
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(unpacked.path() / "usr/share/man")) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(entry.path().extension(), ".gz");
        expectManualPageRenders(entry.path());
        ++pages;
    }
    EXPECT_GE(pages, 3);
}

TEST_F(DebianPackage, LintianReportsNoError) {
    ChildProcess lintian({"lintian", "--fail-on", "error", "--info", deb().string()});
    const ExitResult result = lintian.wait(240s);
    std::cout << "lintian:\n" << lintian.output() << lintian.errorOutput();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << lintian.output() << lintian.errorOutput();
    EXPECT_FALSE(std::regex_search(lintian.output(), std::regex("(^|\n)E: ")));
}

} // namespace
