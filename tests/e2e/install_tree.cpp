#include "install_tree.h"

#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

namespace fs = std::filesystem;

std::vector<int> iconSizes() {
    return {16, 32, 48, 64, 128, 256};
}

std::vector<InstalledFile> expectedFiles() {
    std::vector<InstalledFile> files = {
        {"bin/mazerun", true},
        {"bin/mazetwin", true},
        {"bin/mdlinfo", true},
        {"lib/quorvel/mazerun", true},
        {"lib/quorvel/mazetwin", true},
        {"share/quorvel/homer.mdl"},
        {"share/quorvel/homerT.mdl"},
        {"share/quorvel/homer01.mdl"},
        {"share/quorvel/Textura.bmp"},
        {"share/quorvel/Chao.jpg"},
        {"share/man/man6/mazerun.6"},
        {"share/man/man6/mazetwin.6"},
        {"share/man/man1/mdlinfo.1"},
        {"share/applications/quorvel-mazerun.desktop"},
        {"share/applications/quorvel-mazetwin.desktop"},
        {"share/doc/quorvel/copyright"},
        {"share/doc/quorvel/changelog.Debian.gz"},
    };
#ifdef QUORVEL_HAS_MDLVIEW
    files.push_back({"bin/mdlview", true});
    files.push_back({"share/man/man1/mdlview.1"});
#endif
#ifdef QUORVEL_HAS_MDLCONVERT
    files.push_back({"bin/mdlconvert", true});
    files.push_back({"share/man/man1/mdlconvert.1"});
#endif
    for (const int size : iconSizes()) {
        const std::string side = std::to_string(size);
        files.push_back({"share/icons/hicolor/" + side + "x" + side + "/apps/quorvel.png"});
    }
    return files;
}

FileTree readTree(const fs::path& root) {
    FileTree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() && !entry.is_symlink()) continue;
        TreeFile file;
        file.bytes = readBytes(entry.path());
        const auto perms = fs::status(entry.path()).permissions();
        file.executable = (perms & fs::perms::owner_exec) != fs::perms::none;
        tree[fs::relative(entry.path(), root).string()] = std::move(file);
    }
    return tree;
}

std::vector<std::string> fileNames(const FileTree& tree) {
    std::vector<std::string> names;
    for (const auto& [name, file] : tree) names.push_back(name);
    return names;
}

bool isElf(const Bytes& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0x7f && bytes[1] == 'E' && bytes[2] == 'L' &&
           bytes[3] == 'F';
}

std::string cmakeInstall(const fs::path& prefix, const fs::path& destdir) {
    std::map<std::string, std::string> env;
    if (!destdir.empty()) env["DESTDIR"] = destdir.string();
    ChildProcess install(
        {QUORVEL_CMAKE_COMMAND, "--install", QUORVEL_BUILD_DIR, "--prefix", prefix.string()}, "",
        env);
    const ExitResult result = install.wait(120s);
    if (result.exited && result.status == 0) return "";
    return "status " + std::to_string(result.status) + "\n" + install.output() +
           install.errorOutput();
}

void expectManualPageRenders(const fs::path& page) {
    ChildProcess man({"man", "--warnings=w", "-l", page.string()}, "",
                     {{"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}, {"MANPAGER", "cat"}});
    const ExitResult result = man.wait(30s);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(man.errorOutput(), "") << "groff warnings";
    const std::string text = man.output();
    for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nFILES\n",
                                "\nEXIT STATUS\n", "\nEXAMPLES\n", "\nSEE ALSO\n"})
        EXPECT_NE(text.find(section), std::string::npos) << "no section " << section;
}

} // namespace testsupport
