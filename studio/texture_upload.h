// Turning a model texture (palette indices and a 256-colour palette inside a file buffer) into an
// OpenGL texture in the current context.
//
// The loader calls the installed uploader once per texture record of the texture-supplying file,
// after the model has been validated. The uploader is a hook so tests and fuzzers can load models
// without a GL context.
#pragma once

#include "studio/records.h"

#include <cstdint>

// Makes a texture of record.width x record.height indices at pixels with the palette behind them
// (768 bytes, RGB) and stores its name into record.pixelOffset.
using TextureUploader = void (*)(TextureRecord& record, const std::uint8_t* pixels,
                                 const std::uint8_t* palette);

// The GL uploader: one new texture name, the image resampled to power-of-two RGBA
// (texture_resample.h), linear filtering, modulated texture environment. Leaves the texture bound.
void uploadModelTexture(TextureRecord& record, const std::uint8_t* pixels,
                        const std::uint8_t* palette);

// The uploader for loading without a GL context (tests, fuzzers, benchmarks): makes no texture and
// names every one 1, so drawing code that only passes the name on sees a valid-looking texture.
void nameTexturesWithoutGl(TextureRecord& record, const std::uint8_t* pixels,
                           const std::uint8_t* palette);

// The uploader loadFiles uses; nullptr restores uploadModelTexture.
void setTextureUploader(TextureUploader upload);
TextureUploader currentTextureUploader();
