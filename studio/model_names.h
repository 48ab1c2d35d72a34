// Names of a model's companion files, derived from the main file's path by replacing its last four
// characters (normally ".mdl"): "homer.mdl" -> "homerT.mdl", "homer01.mdl", "homer02.mdl", ...
// A main file ending in ".mdl" in any letter case passes that case on ("Rich.MDL" -> "RichT.MDL",
// "Rich01.MDL"); any other ending gives ".mdl".
#pragma once

#include <string>

std::string textureFileName(const std::string& mainPath);
// group is 1..99 in practice; printed with at least two digits.
std::string groupFileName(const std::string& mainPath, int group);

// The companion name as the loader opens it: `name` when that file exists, otherwise the same name
// with its ".mdl" ending in the other letter case ("RichT.MDL" -> "RichT.mdl", and back; a mixed
// ending tries lower case, then upper) when that one exists, otherwise `name` (which the loader
// then fails to open, naming it).
std::string existingCompanion(const std::string& name);
