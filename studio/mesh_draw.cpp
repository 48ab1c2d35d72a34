// GL submission of a studio model: placement, texture binding, strips and fans.
#include "studio/mesh_draw.h"

#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/pose.h"

#include <GL/gl.h>

void drawModel(ModelInstance& instance) {
    // Has to precede the drawing: chromeTexCoords compares its stamps with this counter, and
    // without the bump it would reuse axes computed for an earlier draw's pose.
    ++drawCounter;
    const ModelHeader& header = instance.header();
    if (header.bodyPartCount == 0) return;

    glPushMatrix();
    glTranslatef(instance.placeOrigin.x, instance.placeOrigin.y, instance.placeOrigin.z);
    // GL applies the last call first: a vertex turns about x by placeAngles[2], then about y by
    // [0], then about z by [1], and moves to placeOrigin last.
    glRotatef(instance.placeAngles[1], 0, 0, 1);
    glRotatef(instance.placeAngles[0], 0, 1, 0);
    glRotatef(instance.placeAngles[2], 1, 0, 0);
    // The vertex colour carries the light; the texture colour is multiplied by it.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Bones are posed first because setupLighting reads boneTransforms to turn the light into each
    // bone's axes.
    setupBones(instance);
    setupLighting(instance);
    for (int i = 0; i < header.bodyPartCount; ++i) {
        selectSubModel(instance, i);
        drawSubModel(instance);
    }

    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPopMatrix();
}

void drawSubModel(ModelInstance& instance) {
    // Submission reads the shared vertex, colour and chrome arrays, so they must hold the current
    // submodel's values by then.
    prepareSubModel(instance);
    submitSubModel(instance);
}

void submitSubModel(const ModelInstance& instance) {
    const std::uint8_t* file = instance.modelData;
    const SubModelRecord& sub = *instance.currentSubModel;
    const std::uint8_t* row = skinRow(instance);

    glCullFace(GL_FRONT);
    for (int m = 0; m < sub.meshCount; ++m) {
        const MeshRecord& mesh = *recordAt<MeshRecord>(file, sub.meshOffset, m);
        const TextureRecord& texture = meshTexture(instance, row, mesh);
        glBindTexture(GL_TEXTURE_2D,
                      GLuint(texture.pixelOffset)); // holds the GL name once uploaded
        // Texture coordinates count texels: 32 on a texture 64 wide becomes 0.5.
        const float sScale = 1.0f / float(texture.width);
        const float tScale = 1.0f / float(texture.height);
        const bool chrome = texture.textureFlags & textureChrome;

        const std::uint8_t* command = file + mesh.commandOffset;
        // Each run starts with a 16-bit count whose sign picks fan or strip and whose size is the
        // number of 8-byte vertices; zero ends the mesh. A count of -4 is a fan of four vertices,
        // 34 bytes in all.
        for (int count = loadInt16(command); count != 0; count = loadInt16(command)) {
            command += 2;
            int vertices = count;
            if (count < 0) {
                glBegin(GL_TRIANGLE_FAN);
                vertices = -count;
            } else {
                glBegin(GL_TRIANGLE_STRIP);
            }
            for (; vertices > 0; --vertices, command += 8) {
                const int vi = loadInt16(command);
                const int ni = loadInt16(command + 2);
                // Chrome ignores the two stored coordinates, yet they still occupy the vertex's
                // last 4 bytes, so the step stays 8.
                if (chrome)
                    glTexCoord2f(float(chromeCoords[ni].s) * sScale,
                                 float(chromeCoords[ni].t) * tScale);
                else
                    glTexCoord2f(float(loadInt16(command + 4)) * sScale,
                                 float(loadInt16(command + 6)) * tScale);
                const Vec3& colour = normalColours[ni];
                glColor4f(colour.x, colour.y, colour.z, 1.0f);
                const Vec3& vertex = transformedVertices[vi];
                glVertex3f(vertex.x, vertex.y, vertex.z);
            }
            glEnd();
        }
    }
}
