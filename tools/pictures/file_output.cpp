/*
 * Replaces a file in one step by writing a temporary sibling and renaming it over the target. Both
 * public functions build the same temporary name, so the early check tests the very place the
 * later write uses. Failures go through one helper that reports the target path.
 */
#include "file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pictures {

namespace {
bool fail(std::string* error, const std::string& path, int code) {
    if (error) *error = path + ": " + std::strerror(code);
    return false;
}
} // namespace

std::string temporaryName(const std::string& path) {
    // The process id keeps two processes from sharing a name; calls within one process for the
    // same path do share it.
    return path + ".part" + std::to_string(long(getpid()));
}

bool replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                 std::string* error) {
    const std::string temporary = temporaryName(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail(error, path, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved now because fclose may overwrite errno.
    const int writeErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        const int code = written ? errno : writeErrno;
        std::remove(temporary.c_str());
        return fail(error, path, code);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        std::remove(temporary.c_str());
        return fail(error, path, renameErrno);
    }
    return true;
}

bool canReplaceFile(const std::string& path, std::string* error) {
    const std::string temporary = temporaryName(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail(error, path, errno);
    std::fclose(file);
    std::remove(temporary.c_str());
    return true;
}

} // namespace pictures
