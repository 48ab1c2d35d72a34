// The installed programs as a Debian user meets them: `cmake --install` into a scratch prefix, the
// launchers started from a folder that has nothing to do with the game, mdlinfo on the installed
// character, the manual pages and desktop entries, and the install's own hygiene (nothing outside
// the prefix, the same files when installed twice, no path back into the build tree).
#include "install_tree.h"
#include "scratch.h"
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

class InstalledTree : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = new ScratchDir("prefix");
        installError_ = new std::string(cmakeInstall(prefix_->path()));
    }
    static void TearDownTestSuite() {
        delete prefix_;
        delete installError_;
    }
    void SetUp() override { ASSERT_EQ(*installError_, "") << "cmake --install failed"; }

    static fs::path prefix() { return prefix_->path(); }

  private:
    static ScratchDir* prefix_;
    static std::string* installError_;
};
ScratchDir* InstalledTree::prefix_ = nullptr;
std::string* InstalledTree::installError_ = nullptr;

TEST_F(InstalledTree, PutsEachFileWhereADebianUserLooksForIt) {
    const FileTree tree = readTree(prefix());
    for (const InstalledFile& expected : expectedFiles()) {
        const auto found = tree.find(expected.path);
        ASSERT_NE(found, tree.end()) << expected.path << " is not installed";
        EXPECT_EQ(found->second.executable, expected.executable) << expected.path;
    }
    // Nothing installed refers back into the build tree: a launcher or entry that did would work
    // here and nowhere else.
    for (const auto& [path, file] : tree) {
        if (isElf(file.bytes)) {
            const std::string dynamic = runCommand({"readelf", "-d", (prefix() / path).string()});
            EXPECT_EQ(dynamic.find(QUORVEL_BUILD_DIR), std::string::npos) << path << "\n"
                                                                          << dynamic;
        } else {
            const std::string text(file.bytes.begin(), file.bytes.end());
            EXPECT_EQ(text.find(QUORVEL_BUILD_DIR), std::string::npos) << path;
        }
    }
}

TEST_F(InstalledTree, InstallingAgainOverTheSamePrefixGivesTheSameFiles) {
    const FileTree first = readTree(prefix());
    ASSERT_EQ(cmakeInstall(prefix()), "");
    const FileTree second = readTree(prefix());
    EXPECT_EQ(fileNames(first), fileNames(second));
    for (const auto& [path, file] : first) {
        const auto again = second.find(path);
        if (again == second.end()) continue; // reported above
        EXPECT_TRUE(again->second.bytes == file.bytes) << path << " changed";
        EXPECT_EQ(again->second.executable, file.executable) << path;
    }
}

// The same install staged under DESTDIR with another prefix: every file lands below
// DESTDIR/prefix, and the layout under the prefix is the same as in the scratch prefix.
TEST_F(InstalledTree, InstallsNothingOutsideThePrefix) {
    ScratchDir stage("destdir");
    const std::string otherPrefix = "/opt/quorvel-test";
    ASSERT_EQ(cmakeInstall(otherPrefix, stage.path()), "");
    for (const auto& entry : fs::recursive_directory_iterator(stage.path())) {
        const std::string relative = fs::relative(entry.path(), stage.path()).string();
        const bool onTheWay = relative == "opt" || relative == "opt/quorvel-test";
        const bool inside = relative.rfind("opt/quorvel-test/", 0) == 0;
        EXPECT_TRUE(onTheWay || inside) << relative << " lies outside the prefix";
    }
    // The manifest for uninstalling is the prefix install's alone: a staging area belongs to the
    // package manager that takes it.
    std::vector<std::string> inPrefix = fileNames(readTree(prefix()));
    std::erase(inPrefix, manifestPath);
    EXPECT_EQ(fileNames(readTree(stage.path() / "opt/quorvel-test")), inPrefix);
}

// A tree only configured (or built in part, as by a single target) has files missing: the install
// says what to build and writes nothing, instead of stopping half way.
TEST(InstallFromAnUnbuiltTree, RefusesBeforeWritingAnything) {
    ScratchDir scratch("unbuilt");
    const fs::path build = scratch.path() / "build", prefix = scratch.path() / "prefix";
    ExitResult configured;
    const std::string log = runCommand({QUORVEL_CMAKE_COMMAND, "-S", QUORVEL_SOURCE_DIR, "-B",
                                        build.string(), "-G", "Ninja", "-DQUORVEL_TESTS=OFF"},
                                       {}, 120s, &configured);
    ASSERT_TRUE(configured.exited && configured.status == 0) << log;

    ChildProcess install(
        {QUORVEL_CMAKE_COMMAND, "--install", build.string(), "--prefix", prefix.string()});
    const ExitResult result = install.wait(60s);
    ASSERT_TRUE(result.exited);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(install.errorOutput().find("is not built, so nothing was installed"),
              std::string::npos)
        << install.errorOutput();
    EXPECT_NE(install.errorOutput().find("cmake --build \"" + build.string() + "\""),
              std::string::npos)
        << install.errorOutput();
    EXPECT_FALSE(fs::exists(prefix)) << "the refused install wrote into the prefix";
}

std::string desktopEntryKey(const fs::path& entry, const std::string& key) {
    const Bytes bytes = readBytes(entry);
    const std::string text(bytes.begin(), bytes.end());
    std::smatch value;
    if (!std::regex_search(text, value, std::regex("\n" + key + "=([^\n]*)"))) return "";
    return value[1];
}

// The window's X class as xprop reads it: instance and class, each quoted.
std::string windowClass(const VirtualDisplay& display, unsigned long window) {
    return display.tool({"xprop", "-id", std::to_string(window), "WM_CLASS"});
}

// Started from an empty folder, the launcher still finds the game's files; the toolkit's -display
// option reaches the game (DISPLAY names no server, so only the argument can open the window), and
// ESC's status 1 comes back through the launcher. The window carries the X class the game's
// desktop entry names (StartupWMClass), so a dock ties the two.
TEST_F(InstalledTree, LaunchersStartTheGamesFromAnyFolder) {
    for (const char* program : {"mazerun", "mazetwin"}) {
        SCOPED_TRACE(program);
        VirtualDisplay display(1024, 768);
        ASSERT_TRUE(display.ok());
        ScratchDir elsewhere("elsewhere");
        ChildProcess game({(prefix() / "bin" / program).string(), "-display", display.name()},
                          elsewhere.path().string(), {{"DISPLAY", ":none"}});
        const unsigned long window = display.findWindow("Quorvel");
        ASSERT_NE(window, 0u) << game.output() << game.errorOutput();
        const std::string startupClass = desktopEntryKey(
            prefix() / "share/applications" / ("quorvel-" + std::string(program) + ".desktop"),
            "StartupWMClass");
        EXPECT_EQ(startupClass, "quorvel-" + std::string(program));
        EXPECT_EQ(windowClass(display, window), "WM_CLASS(STRING) = \"" + std::string(program) +
                                                    "\", \"" + startupClass + "\"\n");
        expectEscQuits(display, window, game);
    }
}

TEST_F(InstalledTree, ViewerWindowCarriesItsClass) {
    VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.ok());
    ScratchDir elsewhere("elsewhere");
    ChildProcess view(
        {(prefix() / "bin/mdlview").string(), (prefix() / "share/quorvel/homer.mdl").string()},
        elsewhere.path().string(), display.env());
    const unsigned long window = display.findWindow("mdlview: homer.mdl");
    ASSERT_NE(window, 0u) << view.output() << view.errorOutput();
    EXPECT_EQ(windowClass(display, window),
              "WM_CLASS(STRING) = \"mdlview\", \"quorvel-mdlview\"\n");
}

TEST_F(InstalledTree, ModelToolsFromThePrefixTakeTheInstalledCharacter) {
    ScratchDir elsewhere("elsewhere");
    const std::string model = (prefix() / "share/quorvel/homer.mdl").string();
    ChildProcess info({(prefix() / "bin/mdlinfo").string(), model}, elsewhere.path().string());
    const ExitResult result = info.wait(20s);
    ASSERT_TRUE(result.exited) << info.errorOutput();
    EXPECT_EQ(result.status, 0) << info.output();
    EXPECT_NE(info.output().find("verdict: valid"), std::string::npos) << info.output();
    // A picture without any display, as on a server.
    const std::string png = elsewhere.file("walk.png");
    ChildProcess view({(prefix() / "bin/mdlview").string(), "--shot", png, "--sequence", "walk",
                       "--size", "64x48", model},
                      elsewhere.path().string(), {{"DISPLAY", ""}});
    const ExitResult shot = view.wait(60s);
    ASSERT_TRUE(shot.exited) << view.errorOutput();
    EXPECT_EQ(shot.status, 0) << view.output() << view.errorOutput();
    EXPECT_EQ(runCommand({"identify", "-format", "%w %h", png}), "64 48");
}

// Each page renders cleanly and names the version CMake's project gives, as the packages do.
TEST_F(InstalledTree, ManualPagesRenderWithoutWarnings) {
    for (const InstalledFile& page : expectedFiles()) {
        if (page.path.rfind("share/man/", 0) != 0) continue;
        SCOPED_TRACE(page.path);
        expectManualPageRenders(prefix() / page.path);
        const Bytes bytes = readBytes(prefix() / page.path);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.substr(0, text.find('\n')).find("\"quorvel " QUORVEL_VERSION "\""),
                  std::string::npos)
            << "the page's header names another version";
    }
}

TEST_F(InstalledTree, DesktopEntriesStartTheLaunchersWithTheInstalledIcon) {
    for (const char* entry : {"quorvel-mazerun.desktop", "quorvel-mazetwin.desktop"}) {
        SCOPED_TRACE(entry);
        const fs::path path = prefix() / "share/applications" / entry;
        ChildProcess validate({"desktop-file-validate", path.string()});
        const ExitResult result = validate.wait(20s);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(validate.output() + validate.errorOutput(), "");

        const Bytes bytes = readBytes(path);
        const std::string text(bytes.begin(), bytes.end());
        std::smatch exec, icon;
        ASSERT_TRUE(std::regex_search(text, exec, std::regex(R"(\nExec=(\S+))")));
        EXPECT_TRUE(fs::exists(prefix() / "bin" / exec[1].str())) << exec[1];
        ASSERT_TRUE(std::regex_search(text, icon, std::regex(R"(\nIcon=(\S+))")));
        for (const int size : iconSizes()) {
            const std::string side = std::to_string(size);
            const fs::path png = prefix() / "share/icons/hicolor" / (side + "x" + side) / "apps" /
                                 (icon[1].str() + ".png");
            // Size, and a transparent corner around an opaque middle (the rounded square).
            const std::string described = runCommand(
                {"identify", "-format", "%w %h %[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]", png.string()});
            EXPECT_EQ(described, side + " " + side + " 0 1") << png;
        }
    }
}

} // namespace
