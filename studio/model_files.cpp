// Reading, checking and adopting the files of a studio model.
//
// The order matters: every file is read before anything in any of them is trusted, so the whole
// model can be validated first; only then does the instance take the buffers and are the textures
// uploaded (which overwrites each texture record's pixel offset with its GL name).
#include "studio/model_files.h"

#include "studio/model_names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/stat.h>

namespace {

[[noreturn]] void endWithLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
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

FileBuffer readWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) endWithLine("unable to open " + path + "\n");
    FileBuffer buffer;
    // Only a regular file has a size to read; a directory "opens" but reports a huge one.
    struct stat info;
    const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    const std::int64_t size = regular ? std::int64_t(info.st_size) : -1;
    bool ok = size >= 0;
    if (ok) {
        buffer.size = std::size_t(size);
        buffer.bytes.reset(new (std::nothrow) std::uint8_t[buffer.size ? buffer.size : 1]);
        ok = buffer.bytes && std::fread(buffer.bytes.get(), 1, buffer.size, file) == buffer.size;
    }
    std::fclose(file);
    if (!ok) endWithLine("unable to read " + path + "\n");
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
    if (header->textureCount == 0)
        files.texture = readModelFile(existingCompanion(textureFileName(path)), read);
    for (std::int32_t n = 1; n < header->sequenceGroupCount; ++n)
        files.groups[n] = read(existingCompanion(groupFileName(path, n)));
    if (auto problem = adoptModelFiles(instance, std::move(files), currentTextureUploader()))
        endWithLine(describeModelProblem(path, *problem) + "\n");
}

void ModelInstance::loadFiles(const char* path) {
    loadModelFiles(*this, path);
}
