// Fuzz target: the studio model loader from memory, validation included.
//
// The input is cut into the model's files (model_framing.h) and handed to the loader's memory
// entry. Texture upload is replaced by the pure resampling step, so every texture the validator
// lets through has its pixels and palette read; ASan then catches any table, stream or image the
// validator let reach past its file. Each upload then writes a name from upload_names.h, chosen by
// the input's last byte, so a later upload that reads a name where the check saw an offset goes
// astray where ASan sees it. A model that loads also gets the instance's start-up controls.
#include "model_framing.h"
#include "upload_names.h"

#include "studio/model_files.h"
#include "studio/texture_resample.h"

#include <cstddef>
#include <cstdint>

namespace {

volatile std::uint8_t sink;

void resampleInsteadOfUpload(TextureRecord& record, const std::uint8_t* pixels,
                             const std::uint8_t* palette) {
    // The first and last byte of the image and of the palette must lie inside the file.
    sink = pixels[0] ^ pixels[std::size_t(record.width) * std::size_t(record.height) - 1] ^
           palette[0] ^ palette[767];
    const ResampledTexture out = resampleTexture(record.width, record.height, pixels, palette);
    if (!out.rgba.empty()) sink = out.rgba.back();
    record.pixelOffset = nextUploadName(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ModelInput files = splitModelInput({data, size});
    ModelInstance instance;
    startUploadNames(size ? data[size - 1] : 0);
    const auto problem = loadModelFromBytes(instance, files.main, files.texture, files.groups,
                                            resampleInsteadOfUpload);
    if (problem) {
        sink = std::uint8_t(describeModelProblem("homer.mdl", *problem).size());
        return 0;
    }
    instance.selectSequence(0);
    for (int slot = 0; slot < 4; ++slot) instance.setControllerValue(slot, 0.0f);
    instance.setMouthValue(0.0f);
    return 0;
}
