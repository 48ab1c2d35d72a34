/*
 * Supplies the install tests with an expected file list, a snapshot of what is on disk, and two
 * checks that run external programs. The list is built from a fixed part plus entries derived from
 * the tool names and icon sizes, so a new tool or size extends it without further edits. Snapshots
 * are keyed by path relative to their root, which lets trees under different prefixes be compared
 * directly. The manual page check renders one page repeatedly at different widths and compares the
 * results with each other, so it needs no stored reference text.
 */
#include "install_tree.h"

#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

std::vector<int> iconSizes() {
    return {16, 32, 48, 64, 128, 256};
}

std::vector<std::string> toolNames() {
    std::vector<std::string> names;
    // Splits at commas without trimming, so "a,b" gives two names and a space after a comma would
    // become part of the next name. An empty list gives no names.
    std::istringstream list(QUORVEL_TOOLS);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

std::vector<InstalledFile> expectedFiles() {
    std::vector<InstalledFile> files = {
        {"bin/mazerun", true},
        {"bin/mazetwin", true},
        {"lib/quorvel/mazerun", true},
        {"lib/quorvel/mazetwin", true},
        {"share/quorvel/homer.mdl"},
        {"share/quorvel/homerT.mdl"},
        {"share/quorvel/homer01.mdl"},
        {"share/quorvel/Textura.bmp"},
        {"share/quorvel/Chao.jpg"},
        {"share/man/man6/mazerun.6"},
        {"share/man/man6/mazetwin.6"},
        {"share/applications/quorvel-mazerun.desktop"},
        {"share/applications/quorvel-mazetwin.desktop"},
        {"share/metainfo/quorvel.metainfo.xml"},
        {"share/doc/quorvel/copyright"},
        {"share/doc/quorvel/changelog.Debian.gz"},
        {"share/doc/quorvel-tools/copyright", false, "quorvel-tools"},
        {"share/doc/quorvel-tools/changelog.Debian.gz", false, "quorvel-tools"},
    };
    // Each tool brings two files, its program and its section 1 page, and both belong to the tools
    // package rather than the default one.
    for (const std::string& tool : toolNames()) {
        files.push_back({"bin/" + tool, true, "quorvel-tools"});
        files.push_back({"share/man/man1/" + tool + ".1", false, "quorvel-tools"});
    }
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
        // status() follows symbolic links, so a link to a program counts as executable because its
        // target is.
        const auto perms = fs::status(entry.path()).permissions();
        file.executable = (perms & fs::perms::owner_exec) != fs::perms::none;
        tree[fs::relative(entry.path(), root).string()] = std::move(file);
    }
    return tree;
}

std::vector<std::string> fileNames(const FileTree& tree) {
    std::vector<std::string> names;
    // The map iterates in sorted order, so two results can be compared with == whatever order the
    // directories were read in.
    for (const auto& [name, file] : tree) names.push_back(name);
    return names;
}

bool isElf(const Bytes& bytes) {
    // The size test comes first so that an empty or very short file is never indexed past its end.
    return bytes.size() >= 4 && bytes[0] == 0x7f && bytes[1] == 'E' && bytes[2] == 'L' &&
           bytes[3] == 'F';
}

std::string cmakeInstall(const fs::path& prefix, const fs::path& destdir) {
    std::map<std::string, std::string> env;
    // CMake puts DESTDIR in front of the prefix: prefix /opt/x with DESTDIR /tmp/s writes to
    // /tmp/s/opt/x.
    if (!destdir.empty()) env["DESTDIR"] = destdir.string();
    ChildProcess install(
        {QUORVEL_CMAKE_COMMAND, "--install", QUORVEL_BUILD_DIR, "--prefix", prefix.string()}, "",
        env);
    const ExitResult result = install.wait(120s);
    if (result.exited && result.status == 0) return "";
    return "status " + std::to_string(result.status) + "\n" + install.output() +
           install.errorOutput();
}

namespace {

std::string renderPage(const fs::path& page, int width, const char* locale) {
    ChildProcess man(
        {"man", "--warnings=w", "-l", page.string()}, "",
        {{"MANWIDTH", std::to_string(width)}, {"LC_ALL", locale}, {"MANPAGER", "cat"}});
    const ExitResult result = man.wait(30s);
    // These are EXPECTs because a fatal ASSERT cannot be used in a function that returns a value;
    // the output goes back to the caller even after a failure.
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(man.errorOutput(), "") << "groff warnings at width " << width;
    return man.output();
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

} // namespace

void expectManualPageRenders(const fs::path& page) {
    const std::string text = renderPage(page, 80, "C.UTF-8");
    // The newlines on both sides match only a heading that stands alone at the left margin, not
    // the same word within a paragraph.
    for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nFILES\n",
                                "\nEXIT STATUS\n", "\nEXAMPLES\n", "\nSEE ALSO\n"})
        EXPECT_NE(text.find(section), std::string::npos) << "no section " << section;

    // At a width no paragraph fills, no word is broken: the page's own words, hyphens and all.
    std::set<std::string> written;
    for (const std::string& word : words(renderPage(page, 1000, "C"))) written.insert(word);
    for (const char* locale : {"C", "C.UTF-8"}) {
        for (const int width : {72, 80, 100}) {
            const std::vector<std::string> lines = [&] {
                std::vector<std::string> all;
                std::istringstream in(renderPage(page, width, locale));
                for (std::string line; std::getline(in, line);) all.push_back(line);
                return all;
            }();
            // Written as i + 1 < size() because size() - 1 would wrap around for an empty page.
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                const std::vector<std::string> here = words(lines[i]), next = words(lines[i + 1]);
                if (here.empty() || next.empty() || !here.back().ends_with("-")) continue;
                // A line ending in "well-" before one starting with "known" joins to "well-known",
                // which the wide rendering holds; "instal-" and "lation" join to "instal-lation",
                // which it does not, so that break is reported.
                const std::string joined = here.back() + next.front();
                EXPECT_TRUE(written.count(joined) == 1)
                    << page.filename() << " at width " << width << " (" << locale
                    << ") breaks a word the page does not hyphenate:\n"
                    << lines[i] << "\n"
                    << lines[i + 1];
            }
        }
    }
}

} // namespace testsupport
