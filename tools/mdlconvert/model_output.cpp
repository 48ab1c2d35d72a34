// Encoding, checking and writing an imported model.
#include "tools/mdlconvert/model_output.h"

#include "studio/model_files.h"
#include "studio/model_names.h"

#include <fstream>
#include <stdexcept>

namespace mdlconvert {

namespace {

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) throw ConvertError("unable to write " + path);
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
    writeFile(mainPath, files.main);
    if (model.texturesInSeparateFile) writeFile(textureFileName(mainPath), files.texture);
    for (std::size_t g = 1; g < files.groups.size(); ++g)
        writeFile(groupFileName(mainPath, int(g)), files.groups[g]);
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
