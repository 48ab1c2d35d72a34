#include "studio/model_names.h"

#include <cstdio>

namespace {
// The path without its last four characters; a shorter path loses all of them.
std::string stem(const std::string& path) {
    return path.substr(0, path.size() < 4 ? 0 : path.size() - 4);
}
} // namespace

std::string textureFileName(const std::string& mainPath) {
    return stem(mainPath) + "T.mdl";
}

std::string groupFileName(const std::string& mainPath, int group) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%02d.mdl", group);
    return stem(mainPath) + suffix;
}
