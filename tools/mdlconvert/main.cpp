// mdlconvert: a studio model to glTF 2.0 (MODEL.mdl OUT.glb|OUT.gltf) or a glTF character to a
// studio model (CHARACTER.glb|.gltf OUT.mdl). Exit status: 0 done, 1 a file that cannot be read,
// converted or written (one line on standard error, "mdlconvert: FILE: reason"), 2 a wrong command
// line or a skin family the model does not have. Every failure of the import, whatever raised it,
// ends in that one line.
#include "tools/mdlconvert/convert_options.h"
#include "tools/mdlconvert/gltf_export.h"
#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/model_output.h"
#include "tools/text/printable_text.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

namespace {

// Reasons can quote a stranger's names (animations, images, nodes): what a terminal would act on
// is escaped, and a line break inside a name cannot start a line of its own.
void printError(const std::string& reason) {
    std::fprintf(stderr, "mdlconvert: %s\n", tooltext::printableText(reason).c_str());
}

} // namespace

int main(int argc, char** argv) {
    using namespace mdlconvert;
    const ParsedCommand command = parseCommand({argv + 1, argv + argc});
    if (command.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (!command.options) {
        std::fprintf(stderr, "mdlconvert: %s\n%s", command.error.c_str(), usageText().c_str());
        return 2;
    }
    const ConvertOptions& o = *command.options;
    if (o.direction == Direction::toGltf) {
        std::unique_ptr<SourceModel> model = loadSourceModel(o.input);
        const auto& textures = *reinterpret_cast<const ModelHeader*>(model->instance.textureData);
        if (o.skin > 0 && o.skin >= textures.skinFamilyCount) { // 0 even without textures
            std::fprintf(stderr, "mdlconvert: --skin %d: %s has %d skin families (0 to %d)\n",
                         o.skin, o.input.c_str(), int(textures.skinFamilyCount),
                         int(textures.skinFamilyCount) - 1);
            return 2;
        }
        ExportOptions options;
        options.body = o.body;
        options.skin = o.skin;
        options.controllers = o.controllers;
        options.mouth = o.mouth;
        options.blends = o.blends;
        options.separateFiles = hasExtension(o.output, ".gltf");
        options.fileStem = std::filesystem::path(o.output).stem().string();
        const ExportedAsset asset = exportModel(*model, options);
        std::string error;
        if (!writeAsset(asset, o.output, error)) {
            std::fprintf(stderr, "mdlconvert: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %zu joints, %zu animations, %zu materials\n", o.output.c_str(),
                    asset.gltf.skins.empty() ? std::size_t(0) : asset.gltf.skins[0].joints.size(),
                    asset.gltf.animations.size(), asset.gltf.materials.size());
        return 0;
    }
    try {
        ImportOptions options;
        options.name = std::filesystem::path(o.output).stem().string();
        options.fps = o.fps;
        options.sequences = o.sequences;
        options.textureFile = o.textureFile;
        options.groups = o.groups;
        options.height = o.height;
        options.scale = o.scale;
        options.maxTriangles = o.maxTriangles;
        ImportResult result = importGltf(loadGltfFile(o.input), options);
        fitSequenceBlocks(result);
        writeImportedModel(result.model, o.output);
        std::printf("%s\n", describeImport(result, o.output).c_str());
    } catch (const OutputError& e) { // names the file it could not write
        printError(e.what());
        return 1;
    } catch (const ConvertError& e) {
        printError(o.input + ": " + e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        printError(o.input + ": out of memory");
        return 1;
    } catch (const std::exception& e) {
        printError(o.input + ": " + e.what());
        return 1;
    }
    return 0;
}
