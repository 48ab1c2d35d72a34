// Names of a model's companion files, derived from the main file's path by replacing its last four
// characters (normally ".mdl"): "homer.mdl" -> "homerT.mdl", "homer01.mdl", "homer02.mdl", ...
#pragma once

#include <string>

std::string textureFileName(const std::string& mainPath);
// group is 1..99 in practice; printed with at least two digits.
std::string groupFileName(const std::string& mainPath, int group);
