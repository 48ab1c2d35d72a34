// Loading a model for conversion through the games' loader, keeping the texture pixels.
#include "tools/mdlconvert/source_model.h"

#include "studio/model_files.h"

#include <cstring>
#include <filesystem>

namespace mdlconvert {

namespace {

// The uploader is a plain function, so the copies go to the one model being loaded.
std::vector<SourceTexture>* capturing = nullptr;

// Runs during a load, for each texture the loader hands to the uploader, and appends to the list
// that capturing points at.
void captureTexture(TextureRecord& record, const std::uint8_t* pixels,
                    const std::uint8_t* palette) {
    SourceTexture texture;
    texture.name = fieldName(record.name, sizeof record.name);
    texture.flags = record.textureFlags;
    texture.width = record.width;
    texture.height = record.height;
    // One index byte per texel: a 64 x 32 texture copies 2048 bytes. The palette copy below is
    // always 768 bytes, whatever the size.
    texture.indices.assign(pixels,
                           pixels + std::size_t(texture.width) * std::size_t(texture.height));
    std::memcpy(texture.palette.data(), palette, texture.palette.size());
    if (capturing) capturing->push_back(std::move(texture));
    // No GL texture is made, so 1 takes the place of a texture name in the record.
    record.pixelOffset = 1;
}

std::string stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

} // namespace

// A name that fills the field has no zero byte; strnlen then stops at size.
std::string fieldName(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

std::unique_ptr<SourceModel> loadSourceModel(const std::string& mainPath) {
    auto model = std::make_unique<SourceModel>();
    model->name = stem(mainPath);
    // Must be set before the load starts, since captureTexture runs inside it.
    capturing = &model->textures;
    // This load uses the current uploader, so it is swapped for the load and put back.
    const TextureUploader previous = currentTextureUploader();
    setTextureUploader(captureTexture);
    loadModelFiles(model->instance, mainPath);
    setTextureUploader(previous);
    capturing = nullptr;
    model->instance.selectSequence(0);
    for (int slot = 0; slot < 4; ++slot) model->instance.setControllerValue(slot, 0.0f);
    model->instance.setMouthValue(0.0f);
    return model;
}

std::unique_ptr<SourceModel> loadSourceModel(const mdl::ModelFiles& files, const std::string& name,
                                             std::string* problem) {
    auto model = std::make_unique<SourceModel>();
    model->name = name;
    capturing = &model->textures;
    // Here the uploader is an argument, so the current one stays untouched.
    const auto fault = loadModelFromBytes(model->instance, files.main, files.texture, files.groups,
                                          captureTexture);
    // Cleared before the fault is looked at, so the early return, which destroys the model, leaves
    // no dangling pointer.
    capturing = nullptr;
    if (fault) {
        if (problem) *problem = describeModelProblem(name + ".mdl", *fault);
        return nullptr;
    }
    model->instance.selectSequence(0);
    for (int slot = 0; slot < 4; ++slot) model->instance.setControllerValue(slot, 0.0f);
    model->instance.setMouthValue(0.0f);
    return model;
}

} // namespace mdlconvert
