// Encoding, checking and writing an imported model.
#include "tools/mdlconvert/model_output.h"

#include "studio/model_files.h"
#include "studio/model_names.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace mdlconvert {

namespace {

// Writes the bytes under a temporary name beside path; the name, or throws OutputError.
std::string writeTemporary(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) {
        out.close();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw OutputError(path + ": unable to write");
    }
    return temporary;
}

} // namespace

mdl::ModelFiles encodeImportedModel(const mdl::ModelDesc& model) {
    mdl::ModelFiles files;
    try {
        files = mdl::writeModel(model);
    } catch (const std::runtime_error& e) {
        throw ConvertError(std::string("the model cannot be written: ") + e.what());
    }
    ModelInstance check;
    if (const auto problem = loadModelFromBytes(check, files.main, files.texture, files.groups,
                                                nameTexturesWithoutGl))
        throw ConvertError("the model would not load: " + problem->reason);
    return files;
}

void writeImportedModel(const mdl::ModelDesc& model, const std::string& mainPath) {
    const mdl::ModelFiles files = encodeImportedModel(model);
    // Every file under a temporary name first, then all renamed: a file that cannot be written
    // leaves none of the model behind (nor a main file naming a texture file that is missing).
    std::vector<std::pair<std::string, const std::vector<std::uint8_t>*>> outputs{
        {mainPath, &files.main}};
    if (model.texturesInSeparateFile)
        outputs.emplace_back(textureFileName(mainPath), &files.texture);
    for (std::size_t g = 1; g < files.groups.size(); ++g)
        outputs.emplace_back(groupFileName(mainPath, int(g)), &files.groups[g]);
    std::vector<std::string> written;
    const auto removeWritten = [&] {
        std::error_code ignored;
        for (const std::string& t : written) std::filesystem::remove(t, ignored);
    };
    try {
        for (const auto& [path, bytes] : outputs) written.push_back(writeTemporary(path, *bytes));
    } catch (...) {
        removeWritten();
        throw;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        std::error_code error;
        std::filesystem::rename(written[i], outputs[i].first, error);
        if (error) {
            removeWritten();
            throw OutputError(outputs[i].first + ": unable to write (" + error.message() + ")");
        }
    }
}

std::string describeImport(const ImportResult& result, const std::string& mainPath) {
    const ImportReport& r = result.report;
    std::string text =
        mainPath + ": " + std::to_string(r.joints) + " bones, " +
        std::to_string(result.model.bodyParts.size()) + " body parts, " +
        std::to_string(r.vertices) + " vertices (" + std::to_string(r.spreadVertices) +
        " weighted to several joints, bound to their heaviest), " + std::to_string(r.sequences) +
        " sequences from " + std::to_string(r.animations) + " animations, " +
        std::to_string(r.textures) + " textures";
    for (const std::string& line : r.slots) text += "\n" + line;
    if (!r.changes.empty()) {
        text += "\nchanged: ";
        for (std::size_t i = 0; i < r.changes.size(); ++i) text += (i ? "; " : "") + r.changes[i];
    }
    return text;
}

} // namespace mdlconvert
