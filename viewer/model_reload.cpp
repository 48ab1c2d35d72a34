/*
 * Reads model files into memory and returns failures as text, so a bad file cannot end a running
 * window. loadModelQuietly reads the main file first, because its checked header tells which
 * texture and sequence group files to read next, and then hands the whole set to adoptModelFiles.
 * modelFilePaths names the same files again for stampFiles, whose results filesChanged compares
 * between polls. For stepping through a folder, mainModelsBeside lists it, mainModelNames drops
 * companion files and neighbourModel picks the entry.
 */
#include "viewer/model_reload.h"

#include "studio/model_files.h"
#include "studio/model_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <set>

#include <sys/stat.h>

namespace viewer {

namespace fs = std::filesystem;

namespace {

// readWholeFile without ending the program.
std::optional<FileBuffer> readQuietly(const std::string& path, std::string& problem) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        problem = "unable to open " + path;
        return std::nullopt;
    }
    struct stat info;
    // Asking the open handle, not the path, gives the size of the very file being read even if the
    // path is replaced meanwhile. A directory can be opened for reading on Linux, so the type is
    // checked too.
    const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    FileBuffer buffer;
    bool ok = regular;
    if (ok) {
        buffer.size = std::size_t(info.st_size);
        // The non-throwing new turns a failed allocation into a message. An empty file still gets
        // one byte, so its pointer is not null and it counts as read; a file that shrank after
        // fstat gives a short read and fails.
        buffer.bytes.reset(new (std::nothrow) std::uint8_t[buffer.size ? buffer.size : 1]);
        ok = buffer.bytes && std::fread(buffer.bytes.get(), 1, buffer.size, file) == buffer.size;
    }
    std::fclose(file);
    if (!ok) {
        problem = "unable to read " + path;
        return std::nullopt;
    }
    return buffer;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Only adoptModelFiles and the calls after it touch `fresh`, so each earlier return leaves it as
// it came.
std::string loadModelQuietly(const std::string& path, ModelInstance& fresh) {
    std::string problem;
    ModelFileSet files;
    auto main = readQuietly(path, problem);
    if (!main) return problem;
    // Must precede the header check and the record access below, which need a full header in the
    // buffer.
    if (main->size < sizeof(ModelHeader))
        return path + ": invalid model: file too short for a header (" +
               std::to_string(main->size) + " bytes)";
    files.main = std::move(*main);
    if (auto header = checkMainHeader(files.main.span()))
        return describeModelProblem(path, *header);
    // Points into the buffer owned by `files`, so it must not be used once `files` is moved into
    // adoptModelFiles.
    const auto* h = recordAt<ModelHeader>(files.main.bytes.get(), 0);
    if (h->textureCount == 0) {
        auto texture = readQuietly(textureFileName(path), problem);
        if (!texture) return problem;
        if (texture->size < sizeof(ModelHeader))
            return textureFileName(path) + ": invalid model: file too short for a header (" +
                   std::to_string(texture->size) + " bytes)";
        files.texture = std::move(*texture);
    }
    // Group 0 has no file of its own: a count of 3 reads groups 1 and 2, and a count of 1 reads
    // none.
    for (std::int32_t n = 1; n < h->sequenceGroupCount; ++n) {
        auto group = readQuietly(groupFileName(path, n), problem);
        if (!group) return problem;
        files.groups[n] = std::move(*group);
    }
    if (auto refused = adoptModelFiles(fresh, std::move(files), currentTextureUploader()))
        return describeModelProblem(path, *refused);
    fresh.selectSequence(0);
    for (int slot = 0; slot < 4; ++slot) fresh.setControllerValue(slot, 0.0f);
    fresh.setMouthValue(0.0f);
    return "";
}

std::vector<std::string> modelFilePaths(const std::string& mainPath, const ModelInstance& loaded) {
    std::vector<std::string> paths{mainPath};
    // Both pointers are equal when the textures came with the main file.
    if (loaded.textureData != loaded.modelData) paths.push_back(textureFileName(mainPath));
    for (int n = 1; n < loaded.header().sequenceGroupCount; ++n)
        paths.push_back(groupFileName(mainPath, n));
    return paths;
}

// Gives one stamp per path in the same order, since filesChanged compares by position. A missing
// file keeps the default stamp, so its removal and its return both show as changes.
std::vector<FileStamp> stampFiles(const std::vector<std::string>& paths) {
    std::vector<FileStamp> stamps;
    for (const std::string& p : paths) {
        struct stat info;
        FileStamp s;
        if (stat(p.c_str(), &info) == 0) {
            s.exists = true;
            s.size = std::int64_t(info.st_size);
            // Widened to 64 bits before multiplying: 2 seconds and 5 nanoseconds become
            // 2000000005.
            s.modified = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        }
        stamps.push_back(s);
    }
    return stamps;
}

bool filesChanged(const std::vector<FileStamp>& seen, const std::vector<FileStamp>& now) {
    return seen != now;
}

std::vector<std::string> mainModelNames(const std::vector<std::string>& names) {
    // All stems are gathered before any is judged, because a companion can come ahead of its main
    // file in the input. With "homer.mdl" present, "homerT.mdl" and "homer01.mdl" are dropped;
    // "robot.mdl" stays unless "robo.mdl" is there.
    std::set<std::string> models; // lower-case stems of every .mdl name
    for (const std::string& n : names)
        if (n.size() > 4 && lower(n.substr(n.size() - 4)) == ".mdl")
            models.insert(lower(n.substr(0, n.size() - 4)));
    std::vector<std::string> mains;
    for (const std::string& n : names) {
        if (n.size() <= 4 || lower(n.substr(n.size() - 4)) != ".mdl") continue;
        const std::string stem = lower(n.substr(0, n.size() - 4));
        // "<main>t" and "<main>NN" are companions when "<main>" is a model beside them.
        const bool texture =
            stem.size() > 1 && stem.back() == 't' && models.count(stem.substr(0, stem.size() - 1));
        std::size_t digits = 0;
        while (digits < stem.size() &&
               std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1 - digits])))
            ++digits;
        // One trailing digit is not enough, so "agent7" stays a model of its own, and a stem of
        // digits alone has no main name left to look up.
        const bool group = digits >= 2 && digits < stem.size() &&
                           models.count(stem.substr(0, stem.size() - digits));
        if (!texture && !group) mains.push_back(n);
    }
    std::sort(mains.begin(), mains.end());
    return mains;
}

std::vector<std::string> mainModelsBeside(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms make an unreadable folder end the loop with no exception.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
         !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) names.push_back(it->path().filename().string());
    std::vector<std::string> paths;
    // Paths are rebuilt in the form the caller used, bare name or with folder, so stepModel can
    // compare them with the shown path as strings.
    for (const std::string& n : mainModelNames(names))
        paths.push_back(folder.empty() ? n : (folder / n).string());
    return paths;
}

std::string neighbourModel(const std::vector<std::string>& list, const std::string& current,
                           int step) {
    if (list.empty()) return current;
    const std::string name = fs::path(current).filename().string();
    auto nameOf = [](const std::string& p) { return fs::path(p).filename().string(); };
    const int count = int(list.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (nameOf(list[std::size_t(i)]) == name) at = i;
    // With a, c, e listed and d current, `after` is 2. Step +1 starts from 1 and lands on e; step
    // -1 starts from 2 and lands on c. This relies on the list being sorted by name.
    if (at < 0) {
        // Where it would sort: the next is the first name after it, the previous the last before.
        int after = 0;
        while (after < count && nameOf(list[std::size_t(after)]) < name) ++after;
        at = step > 0 ? after - 1 : after;
    }
    // The remainder of a negative number is negative in C++, hence the second round: from 0 by -1
    // among 3 gives -1, then 2.
    return list[std::size_t(((at + step) % count + count) % count)];
}

} // namespace viewer
