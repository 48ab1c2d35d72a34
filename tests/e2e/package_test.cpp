// The Debian packages as `make package` builds them (scripts/package.sh: the lean build with
// Debian's flags, then CPack): quorvel with the games, quorvel-tools with the model tools. Their
// control fields and versions, their files (the installed tree under /usr), the hardening of every
// program, manual pages, AppStream metadata, lintian's verdict, and the same bytes from a copy of
// the tree at another path.
#include "install_tree.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

const std::vector<std::string> packageNames = {"quorvel", "quorvel-tools"};

// Where the packages hold a file `cmake --install` puts at `path` under the prefix: below usr/,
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

std::string architecture() {
    return trim(runCommand({"dpkg", "--print-architecture"}));
}

fs::path debIn(const fs::path& dir, const std::string& package) {
    return dir / (package + "_" + QUORVEL_PACKAGE_VERSION + "_" + architecture() + ".deb");
}

// The package_build test (tests/e2e/install.cmake) makes the packages before these run.
class DebianPackages : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const std::string& package : packageNames)
            ASSERT_TRUE(fs::exists(deb(package))) << deb(package) << " missing: ctest -L package";
    }
    static fs::path outDir() { return fs::path(QUORVEL_PACKAGE_DIR) / "out"; }
    static fs::path deb(const std::string& package) { return debIn(outDir(), package); }
    static std::string field(const std::string& package, const std::string& name) {
        return trim(runCommand({"dpkg-deb", "-f", deb(package).string(), name}));
    }
    // Both packages unpacked into one tree, and the names of each package's files.
    static FileTree unpack(const fs::path& into, std::map<std::string, std::string>* owner) {
        FileTree all;
        for (const std::string& package : packageNames) {
            ScratchDir one("unpacked");
            EXPECT_EQ(runCommand({"dpkg-deb", "-x", deb(package).string(), one.path().string()}),
                      "");
            for (auto& [name, file] : readTree(one.path())) {
                EXPECT_EQ(all.count(name), 0u) << name << " is in both packages";
                if (owner) (*owner)[name] = package;
                all[name] = std::move(file);
            }
            EXPECT_EQ(runCommand({"dpkg-deb", "-x", deb(package).string(), into.string()}), "");
        }
        return all;
    }
};

TEST_F(DebianPackages, ControlFieldsSplitGamesFromToolsAndNameOnlyRunTimeLibraries) {
    for (const std::string& package : packageNames) {
        SCOPED_TRACE(package);
        EXPECT_EQ(field(package, "Package"), package);
        EXPECT_EQ(field(package, "Version"), QUORVEL_PACKAGE_VERSION);
        EXPECT_EQ(field(package, "Architecture"), architecture());
        EXPECT_EQ(field(package, "Maintainer"), QUORVEL_MAINTAINER);
        const std::string depends = field(package, "Depends");
        // The packages of the libraries the programs link: freeglut, GL, the C library.
        for (const char* library : {R"((^|, )(freeglut3|libglut3[.0-9]*)( |,|$))",
                                    R"((^|, )libgl1( |,|$))", R"((^|, )libc6( |,|$))"})
            EXPECT_TRUE(std::regex_search(depends, std::regex(library)))
                << library << " in " << depends;
        // Nothing needed only to build: no headers, no compilers, no build or test tools; and the
        // tools do not need the games.
        const std::regex name(R"((^|[,|]) *([a-z0-9.+-]+))");
        for (std::sregex_iterator it(depends.begin(), depends.end(), name), end; it != end; ++it) {
            const std::string needed = (*it)[2];
            EXPECT_FALSE(needed.ends_with("-dev")) << needed;
            for (const char* tool : {"cmake", "ninja-build", "gcc", "g++", "clang-14", "make",
                                     "xvfb", "xdotool", "imagemagick", "lintian", "quorvel"})
                EXPECT_NE(needed, tool);
        }
    }
    EXPECT_EQ(field("quorvel", "Section"), "games");
    EXPECT_EQ(field("quorvel", "Recommends"), "quorvel-tools");
    EXPECT_TRUE(std::regex_search(field("quorvel", "Depends"),
                                  std::regex(R"((^|, )libjpeg62-turbo( |,|$))")));
    EXPECT_EQ(field("quorvel-tools", "Section"), "graphics");
    // mdlconvert's decoders of compressed glTF geometry and of pictures come along.
    for (const char* library : {R"((^|, )libdraco[0-9]+( |,|$))", R"((^|, )libstb0( |,|$))",
                                R"((^|, )libmeshoptimizer[0-9a-z]*( |,|$))"})
        EXPECT_TRUE(std::regex_search(field("quorvel-tools", "Depends"), std::regex(library)))
            << library;
}

// The changelog each package carries and its control file agree on the version (both come from
// CMake's project version) and the maintainer.
TEST_F(DebianPackages, ChangelogAgreesWithThePackage) {
    for (const std::string& package : packageNames) {
        SCOPED_TRACE(package);
        ScratchDir unpacked("unpacked");
        ASSERT_EQ(runCommand({"dpkg-deb", "-x", deb(package).string(), unpacked.path().string()}),
                  "");
        const fs::path gz = unpacked.path() / "usr/share/doc" / package / "changelog.Debian.gz";
        ASSERT_EQ(runCommand({"gunzip", gz.string()}), "");
        const std::string changelog =
            (unpacked.path() / "usr/share/doc" / package / "changelog.Debian").string();
        const auto parsed = [&](const char* name) {
            return trim(runCommand({"dpkg-parsechangelog", "-l", changelog, "-S", name}));
        };
        EXPECT_EQ(parsed("Version"), field(package, "Version"));
        EXPECT_EQ(parsed("Source"), "quorvel");
        EXPECT_EQ(parsed("Maintainer"), field(package, "Maintainer"));
    }
}

// Together the packages hold exactly what `cmake --install` lays out, under /usr, as packagedName
// places it (the uninstall manifest aside, the lintian overrides added), each file in its package.
TEST_F(DebianPackages, HoldTheInstalledFilesUnderUsr) {
    ScratchDir unpacked("unpacked"), installed("installed");
    std::map<std::string, std::string> owner;
    const FileTree packed = unpack(unpacked.path(), &owner);
    ASSERT_EQ(cmakeInstall(installed.path()), "");

    std::vector<std::string> expected;
    for (const std::string& name : fileNames(readTree(installed.path())))
        if (name != manifestPath) expected.push_back(packagedName(name));
    // And, in a package only, its lintian overrides.
    for (const std::string& package : packageNames) {
        if (!fs::exists(fs::path(QUORVEL_SOURCE_DIR) / "packaging/lintian" / package)) continue;
        expected.push_back("usr/share/lintian/overrides/" + package);
        EXPECT_EQ(owner["usr/share/lintian/overrides/" + package], package);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fileNames(packed), expected);

    for (const InstalledFile& file : expectedFiles()) {
        const std::string name = packagedName(file.path);
        const auto found = packed.find(name);
        if (found == packed.end()) continue; // reported above
        EXPECT_EQ(found->second.executable, file.executable) << name;
        EXPECT_EQ(owner[name], file.package) << name;
    }
}

// Debian's hardening on every program: stack protector, _FORTIFY_SOURCE's checked calls, full
// RELRO with BIND_NOW, a position-independent executable; stripped as dh_strip strips.
TEST_F(DebianPackages, EveryProgramIsHardenedAndStripped) {
    ScratchDir unpacked("unpacked");
    const FileTree packed = unpack(unpacked.path(), nullptr);
    int programs = 0;
    for (const auto& [name, file] : packed) {
        if (!isElf(file.bytes)) continue;
        SCOPED_TRACE(name);
        ++programs;
        const std::string path = (unpacked.path() / name).string();
        const std::string symbols = runCommand({"readelf", "--wide", "--dyn-syms", path});
        EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << "no stack protector";
        EXPECT_TRUE(std::regex_search(symbols, std::regex(R"(__(?!stack_)\w+_chk\b)")))
            << "no fortified call";
        const std::string dynamic = runCommand({"readelf", "--wide", "--dynamic", path});
        EXPECT_TRUE(std::regex_search(dynamic, std::regex(R"(\(FLAGS\)\s+BIND_NOW)")) ||
                    std::regex_search(dynamic, std::regex(R"(\(FLAGS_1\)\s+Flags:.*\bNOW\b)")))
            << "no BIND_NOW\n"
            << dynamic;
        const std::string headers = runCommand({"readelf", "--wide", "--program-headers", path});
        EXPECT_NE(headers.find("GNU_RELRO"), std::string::npos);
        EXPECT_NE(runCommand({"readelf", "--file-header", path}).find("DYN ("), std::string::npos)
            << "not position-independent";
        const std::string sections = runCommand({"readelf", "--wide", "--sections", path});
        for (const char* section : {".debug_info", ".symtab", " .comment ", " .note "})
            EXPECT_EQ(sections.find(section), std::string::npos) << section << " left in";
    }
    EXPECT_GE(programs, 2 + int(toolNames().size()));
}

TEST_F(DebianPackages, ManualPagesRenderFromThePackages) {
    ScratchDir unpacked("unpacked");
    unpack(unpacked.path(), nullptr);
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(unpacked.path() / "usr/share/man")) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(entry.path().extension(), ".gz");
        expectManualPageRenders(entry.path());
        ++pages;
    }
    EXPECT_EQ(pages, 2 + int(toolNames().size()));
}

TEST_F(DebianPackages, AppStreamMetadataValidates) {
    ScratchDir unpacked("unpacked");
    unpack(unpacked.path(), nullptr);
    const fs::path metainfo = unpacked.path() / "usr/share/metainfo/quorvel.metainfo.xml";
    ChildProcess validate(
        {"appstreamcli", "validate", "--no-net", "--pedantic", metainfo.string()});
    const ExitResult result = validate.wait(60s);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << validate.output() << validate.errorOutput();
    EXPECT_EQ(validate.output().find("W: "), std::string::npos) << validate.output();
    EXPECT_NE(readBytes(metainfo).size(), 0u);
}

// lintian fails on any warning; the overrides the packages carry each say why they hold.
TEST_F(DebianPackages, LintianFindsNoWarning) {
    ChildProcess lintian({"lintian", "--fail-on", "warning", "--info", "--display-info",
                          deb("quorvel").string(), deb("quorvel-tools").string()});
    const ExitResult result = lintian.wait(600s);
    std::cout << "lintian:\n" << lintian.output() << lintian.errorOutput();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << lintian.output() << lintian.errorOutput();
    EXPECT_FALSE(std::regex_search(lintian.output(), std::regex("(^|\n)[EW]: ")));

    ScratchDir unpacked("unpacked");
    unpack(unpacked.path(), nullptr);
    const fs::path overrides = unpacked.path() / "usr/share/lintian/overrides";
    if (!fs::exists(overrides)) return;
    for (const auto& entry : fs::directory_iterator(overrides)) {
        const Bytes bytes = readBytes(entry.path());
        const std::string text(bytes.begin(), bytes.end());
        std::istringstream lines(text);
        bool commented = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("#"))
                commented = true;
            else if (!line.empty()) {
                EXPECT_TRUE(commented)
                    << entry.path().filename() << ": " << line << " has no comment saying why";
                commented = false;
            }
        }
    }
}

// Built again from a copy of the tree at another path (the working files as they are, without
// git: the time stamp comes from SOURCE_DATE_EPOCH, set as for the first build), both packages
// are the same bytes.
TEST_F(DebianPackages, AreTheSameBytesWhenBuiltAgainElsewhere) {
    ScratchDir scratch("rebuild");
    const fs::path copy = scratch.path() / "another" / "quorvel-copy";
    fs::create_directories(copy);
    ExitResult copied;
    const std::string out =
        runCommand({"sh", "-c",
                    "cd '" + std::string(QUORVEL_SOURCE_DIR) +
                        "' && git ls-files -z --cached --others --exclude-standard | "
                        "xargs -0 cp --parents -t '" +
                        copy.string() + "'"},
                   {}, 120s, &copied);
    ASSERT_TRUE(copied.exited && copied.status == 0) << out;
    const std::string epoch =
        trim(runCommand({"git", "-C", QUORVEL_SOURCE_DIR, "log", "-1", "--format=%ct"}));
    ASSERT_FALSE(epoch.empty());

    ChildProcess build({(copy / "scripts/package.sh").string(), (copy / "build-package").string(),
                        (scratch.path() / "out").string()},
                       copy.string(),
                       {{"SOURCE_DATE_EPOCH", epoch}, {"CMAKE_FLAGS", QUORVEL_PACKAGE_FLAGS}});
    const ExitResult built = build.wait(1700s);
    ASSERT_TRUE(built.exited && built.status == 0) << build.output() << build.errorOutput();
    for (const std::string& package : packageNames) {
        SCOPED_TRACE(package);
        ExitResult same;
        const std::string differences = runCommand(
            {"cmp", deb(package).string(), debIn(scratch.path() / "out", package).string()}, {},
            60s, &same);
        EXPECT_TRUE(same.exited && same.status == 0) << differences;
    }
}

} // namespace
