// A model's textures as pictures at their stored size: where each texture's palette indices and
// palette lie (remembered while the loader uploads them, since the upload writes the GL name over
// the record's pixel offset), which textures a skin family uses, and their PNG files.
#pragma once

#include "pictures/raster.h"
#include "studio/model_instance.h"
#include "studio/texture_upload.h"

#include <string>
#include <vector>

namespace viewer {

struct StoredTexture {
    int index = 0; // in the texture table
    std::string name;
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;  // width * height palette indices, top row first
    const std::uint8_t* palette = nullptr; // 256 RGB entries
};

// Installs an uploader that remembers every texture it is given and then hands it to `next`
// (uploadModelTexture when null). The textures of one load are taken with takeStoredTextures; a
// refused load uploads nothing, so what it would have given is never mixed with a good model's.
void rememberTextureUploads(TextureUploader next = nullptr);
// The textures remembered since the last call, in table order; the pointers stay valid while the
// instance that loaded them keeps its buffers.
std::vector<StoredTexture> takeStoredTextures();

// The texture indices a skin family's row names, each once, in slot order.
std::vector<int> skinFamilyTextures(const ModelInstance& instance, int family);

// A texture name as a file name: letters, digits, '-' and '_' kept, anything else '_', the
// extension of the stored name ("body.bmp": up to four letters or digits) dropped; "texture" for a
// name left empty.
std::string safeFileName(const std::string& name);
// "<index>-<safe name>.png".
std::string texturePngName(const StoredTexture& texture);

// The texture's colours, bottom row first as a Raster keeps them.
pictures::Raster texturePicture(const StoredTexture& texture);

// Writes every texture of the family into `folder` (made when missing); the written paths, or an
// empty list with *error set at the first failure.
std::vector<std::string> writeSkinTextures(const std::vector<StoredTexture>& stored,
                                           const std::vector<int>& indices,
                                           const std::string& folder, std::string& error);

} // namespace viewer
