// The CPU half of drawing a studio model's submodel: which submodel and textures to use, the
// vertices in model space, and one colour (and, on chrome meshes, one pair of texel coordinates)
// per normal. The GL half (mesh_draw.h) then only indexes these arrays from the triangle commands.
//
// The arrays are module-wide, sized for the largest submodel, shared by every instance and valid
// for the submodel being drawn only.
#pragma once

#include "studio/lighting.h"
#include "studio/math.h"
#include "studio/model_instance.h"
#include "studio/records.h"

extern Vec3 transformedVertices[maxSubModelVertices];
extern Vec3 normalColours[maxSubModelNormals];
// Written for the normals of chrome meshes only; other entries keep older values.
extern ChromeCoord chromeCoords[maxSubModelNormals];

// Sets instance.currentSubModel to the submodel of body part `bodyPart` chosen by the body number;
// a body part index outside the table selects body part 0.
void selectSubModel(ModelInstance& instance, int bodyPart);

// The first byte of the skin-table row of the instance's skin family (row 0 when the family is out
// of range); the row holds one int16 texture index per skin slot.
const std::uint8_t* skinRow(const ModelInstance& instance);

// The texture of a mesh under a skin row; records live in the texture-supplying file.
const TextureRecord& meshTexture(const ModelInstance& instance, const std::uint8_t* row,
                                 const MeshRecord& mesh);

// Fills transformedVertices, normalColours and chromeCoords for instance.currentSubModel from the
// current boneTransforms and light (setupBones and setupLighting must have run in this draw).
void prepareSubModel(const ModelInstance& instance);
