// Writing a whole file so that a reader never sees half of it: the bytes go to a temporary name
// beside the target and are renamed into place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// The temporary name beside `path` that replaceFile writes first.
std::string temporaryName(const std::string& path);

// Writes bytes under temporaryName(path) and renames the file to path; on any failure removes the
// temporary file, leaves path as it was and returns false with "<path>: <reason>" in *error.
bool replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                 std::string* error = nullptr);

// Whether a file can be made beside path now: creates and removes temporaryName(path). False with
// "<path>: <reason>" in *error when it cannot, so a caller can refuse before long work.
bool canReplaceFile(const std::string& path, std::string* error = nullptr);

} // namespace pictures
