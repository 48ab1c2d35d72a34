// Reading, checking and adopting the files of a studio model.
//
// The order matters: every file is read before anything in any of them is trusted, so the whole
// model can be validated first; only then does the instance take the buffers and are the textures
// uploaded (which overwrites each texture record's pixel offset with its GL name).
#include "studio/model_files.h"

#include "studio/model_names.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::FILE* failureStream = nullptr; // stdout
std::string failurePrefix;

[[noreturn]] void endWithLine(const std::string& line) {
    std::FILE* stream = failureStream ? failureStream : stdout;
    std::fputs((failurePrefix + line).c_str(), stream);
    std::fflush(stream);
    std::exit(1);
}

ModelBytes bytesOf(const ModelFileSet& files) {
    ModelBytes bytes;
    bytes.main = files.main.span();
    bytes.texture = files.texture.span();
    for (int n = 1; n < maxSequenceGroups; ++n) bytes.groups[n] = files.groups[n].span();
    return bytes;
}

FileBuffer copyOf(std::span<const std::uint8_t> bytes) {
    FileBuffer buffer{std::make_unique<std::uint8_t[]>(bytes.size()), bytes.size()};
    if (!bytes.empty()) std::memcpy(buffer.bytes.get(), bytes.data(), bytes.size());
    return buffer;
}

} // namespace

void setLoadFailureStream(std::FILE* stream, const char* prefix) {
    failureStream = prefix ? stream : nullptr;
    failurePrefix = prefix ? prefix : "";
}

std::optional<std::string> readFileBytes(const std::string& path, FileBuffer& buffer) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "unable to open " + path;
    struct stat info;
    std::optional<std::string> problem;
    if (fstat(fd, &info) != 0)
        problem = "unable to read " + path;
    else if (!S_ISREG(info.st_mode))
        problem = "unable to read " + path + ": not a regular file";
    else if (std::int64_t(info.st_size) > maxModelFileBytes)
        problem = "unable to read " + path + ": larger than " + std::to_string(maxModelFileBytes) +
                  " bytes";
    if (!problem) {
        buffer.size = std::size_t(info.st_size);
        buffer.bytes.reset(new (std::nothrow) std::uint8_t[buffer.size ? buffer.size : 1]);
        std::size_t done = 0;
        while (buffer.bytes && done < buffer.size) {
            const ssize_t got = read(fd, buffer.bytes.get() + done, buffer.size - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break; // an error, or the file shrank
            done += std::size_t(got);
        }
        if (!buffer.bytes || done != buffer.size) problem = "unable to read " + path;
    }
    close(fd);
    return problem;
}

std::optional<std::string> modelSetTooLarge(std::int64_t bytesSoFar, const std::string& path) {
    if (bytesSoFar <= maxModelSetBytes) return std::nullopt;
    return "unable to read " + path + ": the model's files together pass " +
           std::to_string(maxModelSetBytes) + " bytes";
}

FileBuffer readWholeFile(const std::string& path) {
    FileBuffer buffer;
    if (const auto problem = readFileBytes(path, buffer)) endWithLine(*problem + "\n");
    return buffer;
}

FileBuffer readModelFile(const std::string& path, ModelFileReader read) {
    FileBuffer buffer = read(path);
    if (buffer.size < sizeof(ModelHeader))
        endWithLine(path + ": invalid model: file too short for a header (" +
                    std::to_string(buffer.size) + " bytes)\n");
    return buffer;
}

std::string describeModelProblem(const std::string& mainPath, const ModelProblem& problem) {
    std::string name = mainPath;
    if (problem.file == ModelFileKind::texture) name = existingCompanion(textureFileName(mainPath));
    if (problem.file == ModelFileKind::group)
        name = existingCompanion(groupFileName(mainPath, problem.group));
    return name + ": invalid model: " + problem.reason;
}

std::optional<ModelProblem> adoptModelFiles(ModelInstance& instance, ModelFileSet&& files,
                                            TextureUploader upload) {
    if (auto problem = validateModel(bytesOf(files))) return problem;

    const auto* header = recordAt<ModelHeader>(files.main.bytes.get(), 0);
    const bool separateTextures = header->textureCount == 0;
    instance.modelSize = files.main.size;
    instance.ownedFiles[0] = std::move(files.main.bytes);
    instance.modelData = instance.ownedFiles[0].get();
    if (separateTextures) {
        instance.textureSize = files.texture.size;
        instance.ownedFiles[1] = std::move(files.texture.bytes);
        instance.textureData = instance.ownedFiles[1].get();
    } else {
        instance.textureSize = instance.modelSize;
        instance.ownedFiles[1].reset();
        instance.textureData = instance.modelData;
    }
    for (int n = 0; n < maxSequenceGroups; ++n) {
        const bool used = n >= 1 && n < instance.header().sequenceGroupCount;
        instance.groupSize[n] = used ? files.groups[n].size : 0;
        instance.ownedFiles[2 + n] = used ? std::move(files.groups[n].bytes) : nullptr;
        instance.groupData[n] = instance.ownedFiles[2 + n].get();
    }
    instance.keyframes = KeyframeTable::build(instance);

    // The table's place and size are read once: each upload writes a name into the buffer, and
    // the validator only promised that no name lands on a byte read after it.
    const auto* texHeader = recordAt<ModelHeader>(instance.textureData, 0);
    const std::int32_t tableOffset = texHeader->textureOffset;
    const std::int32_t textures = tableOffset == 0 ? 0 : texHeader->textureCount;
    for (std::int32_t i = 0; i < textures; ++i) {
        auto* record = recordAt<TextureRecord>(instance.textureData, tableOffset, i);
        const std::uint8_t* pixels = instance.textureData + record->pixelOffset;
        upload(*record, pixels, pixels + std::size_t(record->width) * record->height);
    }
    return std::nullopt;
}

std::optional<ModelProblem> loadModelFromBytes(ModelInstance& instance,
                                               std::span<const std::uint8_t> main,
                                               std::span<const std::uint8_t> texture,
                                               const std::vector<std::vector<std::uint8_t>>& groups,
                                               TextureUploader upload) {
    ModelFileSet files;
    files.main = copyOf(main);
    files.texture = copyOf(texture);
    // A group file not given is an empty one, as a file read from disk is: every buffer exists,
    // so even an animation block of no bytes has an address.
    for (std::size_t n = 1; n < std::size_t(maxSequenceGroups); ++n)
        files.groups[n] = copyOf(n < groups.size() ? std::span<const std::uint8_t>(groups[n])
                                                   : std::span<const std::uint8_t>());
    return adoptModelFiles(instance, std::move(files), upload);
}

void loadModelFiles(ModelInstance& instance, const std::string& path, ModelFileReader read) {
    ModelFileSet files;
    files.main = readModelFile(path, read);
    if (auto problem = checkMainHeader(files.main.span()))
        endWithLine(describeModelProblem(path, *problem) + "\n");
    const auto* header = recordAt<ModelHeader>(files.main.bytes.get(), 0);
    std::int64_t total = std::int64_t(files.main.size);
    const auto keepWithinSet = [&](const FileBuffer& file, const std::string& name) {
        total += std::int64_t(file.size);
        if (const auto problem = modelSetTooLarge(total, name)) endWithLine(*problem + "\n");
    };
    if (header->textureCount == 0) {
        const std::string name = existingCompanion(textureFileName(path));
        files.texture = readModelFile(name, read);
        keepWithinSet(files.texture, name);
    }
    for (std::int32_t n = 1; n < header->sequenceGroupCount; ++n) {
        const std::string name = existingCompanion(groupFileName(path, n));
        files.groups[n] = read(name);
        keepWithinSet(files.groups[n], name);
    }
    if (auto problem = adoptModelFiles(instance, std::move(files), currentTextureUploader()))
        endWithLine(describeModelProblem(path, *problem) + "\n");
}

void ModelInstance::loadFiles(const char* path) {
    loadModelFiles(*this, path);
}
