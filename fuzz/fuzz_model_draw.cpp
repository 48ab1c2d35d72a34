// Fuzz target: everything a valid model goes through in a frame, without GL.
//
// The first drawControlSize bytes of the input choose what the frame does (sequences, controller,
// mouth and blend values, time steps, body number, skin family); the rest is a model framed as for
// fuzz_model_load. Only a model the loader accepts is drawn: three frames, each selecting a
// sequence, setting the blenders, stepping the frame and running the pose, the lighting and the
// CPU half of the mesh drawing, then walking every mesh's triangle commands the way the GL half
// does and reading the prepared arrays at each index. The uploads write varied names
// (upload_names.h, chosen by the input's last byte) where the textures' pixel offsets were. The
// validator promises all of this stays in bounds whatever the names; ASan and UBSan hold it to
// that.
#include "draw_controls.h"
#include "model_framing.h"
#include "upload_names.h"

#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/model_files.h"
#include "studio/pose.h"

#include <cstddef>
#include <cstdint>

namespace {

volatile float sink;

// What submitSubModel reads for each command vertex, minus the GL calls.
void walkCommands(const ModelInstance& instance) {
    const std::uint8_t* file = instance.modelData;
    const SubModelRecord& sub = *instance.currentSubModel;
    const std::uint8_t* row = skinRow(instance);
    float total = 0;
    for (int m = 0; m < sub.meshCount; ++m) {
        const MeshRecord& mesh = *recordAt<MeshRecord>(file, sub.meshOffset, m);
        const TextureRecord& texture = meshTexture(instance, row, mesh);
        const float sScale = 1.0f / float(texture.width);
        const bool chrome = texture.textureFlags & textureChrome;
        const std::uint8_t* command = file + mesh.commandOffset;
        for (int count = loadInt16(command); count != 0; count = loadInt16(command)) {
            command += 2;
            for (int n = count < 0 ? -count : count; n > 0; --n, command += 8) {
                const int vi = loadInt16(command);
                const int ni = loadInt16(command + 2);
                total += chrome ? float(chromeCoords[ni].s) * sScale
                                : float(loadInt16(command + 4)) * sScale;
                total += normalColours[ni].x + transformedVertices[vi].y;
            }
        }
    }
    sink = total;
}

void drawFrame(ModelInstance& instance) {
    ++drawCounter; // as drawModel does: the chrome axes are cached per draw
    setupBones(instance);
    setupLighting(instance);
    for (int part = 0; part < instance.header().bodyPartCount; ++part) {
        selectSubModel(instance, part);
        prepareSubModel(instance);
        walkCommands(instance);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < drawControlSize) return 0;
    const DrawControls controls = readDrawControls(data);
    const ModelInput files = splitModelInput({data + drawControlSize, size - drawControlSize});
    ModelInstance instance;
    startUploadNames(data[size - 1]);
    if (loadModelFromBytes(instance, files.main, files.texture, files.groups, nameTexturesVaried))
        return 0;

    instance.selectSequence(0);
    instance.bodyNumber = controls.bodyNumber;
    instance.skinFamily = controls.skinFamily;
    for (int slot = 0; slot < 4; ++slot)
        instance.setControllerValue(slot, controls.controllerValues[slot]);
    instance.setMouthValue(controls.mouthValue);
    for (const DrawStep& step : controls.steps) {
        if (step.selectSequence) instance.selectSequence(step.sequence);
        instance.setBlendValue(0, step.blendValues[0]);
        instance.setBlendValue(1, step.blendValues[1]);
        instance.stepFrame(step.seconds);
        drawFrame(instance);
    }
    return 0;
}
