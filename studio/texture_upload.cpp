// The GL half of texture upload: names, image, environment and filters, in that order; and the
// stand-in uploader that names textures without GL.
#include "studio/texture_upload.h"

#include "studio/texture_resample.h"

#include <GL/gl.h>

namespace {
TextureUploader installedUploader = uploadModelTexture;
} // namespace

void uploadModelTexture(TextureRecord& record, const std::uint8_t* pixels,
                        const std::uint8_t* palette) {
    GLuint name = 0;
    glGenTextures(1, &name);
    const ResampledTexture image = resampleTexture(record.width, record.height, pixels, palette);
    glBindTexture(GL_TEXTURE_2D, name);
    // Internal format 3: the alpha of the RGBA source is dropped.
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // From here on the record names its GL texture instead of its pixels.
    record.pixelOffset = std::int32_t(name);
}

void nameTexturesWithoutGl(TextureRecord& record, const std::uint8_t*, const std::uint8_t*) {
    record.pixelOffset = 1;
}

void setTextureUploader(TextureUploader upload) {
    installedUploader = upload ? upload : uploadModelTexture;
}

TextureUploader currentTextureUploader() {
    return installedUploader;
}
