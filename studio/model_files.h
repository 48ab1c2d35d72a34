// Bringing a studio model into a ModelInstance: from its files on disk, or from bytes in memory.
//
// Every file of the model is read whole into one buffer and used in place. All files are read
// first, then the whole model is validated (model_validate.h), and only a valid model's buffers are
// taken by the instance and its textures uploaded, in table order, with the installed uploader
// (texture_upload.h). The disk loader ends the program on failure, as the programs want; the memory
// entry returns the problem instead, for tests and fuzzers.
#pragma once

#include "studio/model_instance.h"
#include "studio/model_validate.h"
#include "studio/texture_upload.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One file's bytes, exactly as long as the file.
struct FileBuffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::span<const std::uint8_t> span() const { return {bytes.get(), size}; }
};

// The largest model file read: 256 MiB. The geometry and animation the work budgets allow
// (model_validate.h) take a few MiB, the largest textures drawn (256 x 256) 64 KiB each; the rest
// leaves room for pictures stored far larger than they are drawn. Beyond 2 GiB no int32 offset
// could reach the bytes anyway.
inline constexpr std::int64_t maxModelFileBytes = std::int64_t(256) << 20;

// The same bound for all of a model's files together (main, textures and up to 31 groups), so
// that the memory a model can take is bounded, not 33 times the bound of one file.
inline constexpr std::int64_t maxModelSetBytes = maxModelFileBytes;

// The loader's line when the files read so far, ending with path, pass maxModelSetBytes together.
std::optional<std::string> modelSetTooLarge(std::int64_t bytesSoFar, const std::string& path);

// Reads a whole regular file of at most maxModelFileBytes into buffer. Anything else is refused
// before a byte is read (a FIFO or a device never blocks the open), and the reason is the line the
// loader prints: "unable to open <path>", "unable to read <path>: not a regular file",
// "unable to read <path>: larger than 268435456 bytes", or "unable to read <path>".
std::optional<std::string> readFileBytes(const std::string& path, FileBuffer& buffer);

// readFileBytes, ending the program with status 1 after its line on a failure.
FileBuffer readWholeFile(const std::string& path);

// Where the loader's failure lines go: standard output as they are (the games), or standard error
// after a program's name ("mdlview: "). A null prefix restores the games' way.
void setLoadFailureStream(std::FILE* stream, const char* prefix);

using ModelFileReader = FileBuffer (*)(const std::string& path);

// Reads a file that starts with a model header (the main file or the texture file); a file too
// short to hold one ends the program with status 1 and a line naming it.
FileBuffer readModelFile(const std::string& path, ModelFileReader read = readWholeFile);

// The files of one model; groups[n] is sequence group file n (entry 0 unused).
struct ModelFileSet {
    FileBuffer main;
    FileBuffer texture; // only when the main file has no textures
    FileBuffer groups[maxSequenceGroups];
};

// "<file name>: invalid model: <reason>", naming the file of mainPath's model the problem lies in.
std::string describeModelProblem(const std::string& mainPath, const ModelProblem& problem);

// Validates the files and, when they form a valid model, hands them to the instance and uploads the
// texture-supplying file's textures with upload. Returns the problem otherwise and leaves the
// instance as it was.
std::optional<ModelProblem> adoptModelFiles(ModelInstance& instance, ModelFileSet&& files,
                                            TextureUploader upload);

// The memory entry: adoptModelFiles on copies of the given bytes. groups[n] is group file n.
std::optional<ModelProblem> loadModelFromBytes(ModelInstance& instance,
                                               std::span<const std::uint8_t> main,
                                               std::span<const std::uint8_t> texture,
                                               const std::vector<std::vector<std::uint8_t>>& groups,
                                               TextureUploader upload);

// ModelInstance::loadFiles with the file reading replaceable: reads the main file, the texture file
// (only when the main file has no textures) and the sequence group files 1 .. count - 1, in that
// order, validates, adopts and uploads with the installed uploader. Any failure ends the program
// with status 1 after one line on standard output.
void loadModelFiles(ModelInstance& instance, const std::string& path,
                    ModelFileReader read = readWholeFile);
