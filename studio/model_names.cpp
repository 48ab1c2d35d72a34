/*
 * Builds companion paths by cutting four characters off the main path, then adding a suffix and an
 * ending. The two name builders work on text alone, so their result may name no file. Only
 * existingCompanion asks the disk, through stat.
 */
#include "studio/model_names.h"

#include <cctype>
#include <cstdio>

#include <sys/stat.h>

namespace {
// The path without its last four characters; a shorter path loses all of them.
std::string stem(const std::string& path) {
    return path.substr(0, path.size() < 4 ? 0 : path.size() - 4);
}

bool isMdlEnding(const std::string& ending) {
    // The length test comes first and keeps the indexing below within the string.
    if (ending.size() != 4 || ending[0] != '.') return false;
    for (std::size_t i = 1; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(ending[i])) != "mdl"[i - 1]) return false;
    return true;
}

// The main file's ".mdl" ending as written, or ".mdl" for any other ending.
std::string ending(const std::string& path) {
    // A path under four characters has no ending here: "ab" gives an empty stem and ".mdl", so
    // textureFileName returns "T.mdl".
    const std::string last = path.size() < 4 ? "" : path.substr(path.size() - 4);
    return isMdlEnding(last) ? last : ".mdl";
}

std::string withCase(std::string s, int (*change)(int)) {
    for (char& c : s) c = char(change(static_cast<unsigned char>(c)));
    return s;
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
} // namespace

std::string textureFileName(const std::string& mainPath) {
    return stem(mainPath) + "T" + ending(mainPath);
}

std::string groupFileName(const std::string& mainPath, int group) {
    char number[32];
    std::snprintf(number, sizeof number, "%02d", group);
    return stem(mainPath) + number + ending(mainPath);
}

std::string existingCompanion(const std::string& name) {
    const std::string last = name.size() < 4 ? "" : name.substr(name.size() - 4);
    if (!isMdlEnding(last) || exists(name)) return name;
    for (int (*change)(int) : {::tolower, ::toupper}) {
        const std::string other = stem(name) + withCase(last, change);
        // A candidate equal to name was already found missing above, so it is not looked up again.
        if (other != name && exists(other)) return other;
    }
    return name;
}
