// Reads the wall atlas and the floor picture from the working folder and uploads them as the two
// mipmapped textures of the current GL context. A picture that cannot be read ends the program.
#include "image/scene_textures.h"

#include "image/bmp_reader.h"
#include "image/floor_pixels.h"
#include "image/jpeg_reader.h"

#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const wallPicture = "Textura.bmp";
const char* const floorPicture = "Chao.jpg";

[[noreturn]] void pictureNotFound(const char* name) {
    std::printf("Textura %s not Found\n", name);
    std::fflush(stdout);
    std::exit(1);
}

void bindWithFilters(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
}

void uploadRgb(int width, int height, const unsigned char* rgb) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

} // namespace

void loadSceneTextures(SceneTextures& textures) {
    GLuint names[2];
    glGenTextures(2, names);
    textures.wallTexture = names[0];
    textures.floorTexture = names[1];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // the readers' rows carry no padding

    // Both pictures go up as they come: the BMP bottom row first, the JPEG top row first, so the
    // first row in memory lands at t = 0 either way.
    ImagePtr wall(loadBmpImage(wallPicture));
    if (!wall) pictureNotFound(wallPicture);
    bindWithFilters(textures.wallTexture);
    uploadRgb(wall->width, wall->height, wall->pixels);
    wall.reset();

    unsigned char* samples = nullptr;
    int width = 0, height = 0, components = 0;
    if (!loadJpegImage(floorPicture, &samples, &width, &height, &components))
        pictureNotFound(floorPicture);
    std::vector<unsigned char> widened;
    const unsigned char* rgb = floorPixelsAsRgb(samples, width, height, components, widened);
    if (!rgb) {
        std::free(samples);
        pictureNotFound(floorPicture);
    }
    bindWithFilters(textures.floorTexture);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    uploadRgb(width, height, rgb);
    std::free(samples);

    glBindTexture(GL_TEXTURE_2D, 0);
}
