/*
 * Prepares and clears away files for tests. The two guard classes do their work in the
 * constructor, which throws on failure, and undo it in the destructor, which discards errors
 * because an exception there would end the program. The byte helpers treat a file as one block,
 * and editFile chains them.
 */
#include "scratch.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& tag, Contents contents) {
    std::string name = (fs::temp_directory_path() / ("quorvel-" + tag + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, so name holds the real path afterwards.
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed for " + name);
    path_ = name;
    if (contents == Contents::runFolder)
        for (const auto& entry : fs::directory_iterator(QUORVEL_RUN_DIR))
            fs::copy(entry.path(), path_ / entry.path().filename(), fs::copy_options::recursive);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

WorkingDir::WorkingDir(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
}

WorkingDir::~WorkingDir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool writeBytes(const fs::path& path, const Bytes& bytes) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing before the check brings out write errors that buffering would hide.
    return bool(out.flush());
}

// A file that cannot be read reaches change as an empty vector.
void editFile(const fs::path& path, const std::function<void(Bytes&)>& change) {
    Bytes bytes = readBytes(path);
    change(bytes);
    writeBytes(path, bytes);
}

} // namespace testsupport
