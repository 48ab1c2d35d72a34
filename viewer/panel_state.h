// The window's state for looking into a model, beside the playback and camera: panels shown, the
// selected bone and texture, the light, the background, digits typed into the sequence list, the
// line the last action left (a screenshot's path, a refused reload), and the files watched for
// changes.
#pragma once

#include "viewer/bone_list.h"
#include "viewer/mesh_overlays.h"
#include "viewer/model_reload.h"
#include "viewer/pose_options.h"
#include "viewer/sequence_list.h"
#include "viewer/texture_export.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace viewer {

struct PanelState {
    std::string modelPath; // as opened, for reloading and for the folder's other models
    bool sequenceList = false, boneList = false, normals = false, overlayHidden = false;
    int uvTexture = -1;    // the texture the UV view shows; -1 with the view closed
    int selectedBone = -1; // -1: none
    LightAngles light;
    int background = 0; // into backgrounds (view_presets.h)
    NumberEntry typed;
    std::string status; // shown at the bottom of the window until the next one
    bool statusIsRefusal = false;
    bool screenshotPending = false;
    std::vector<StoredTexture> textures; // of the model shown
    std::vector<SequenceRow> sequenceRows;
    std::vector<BoneRow> boneRows;
    std::vector<std::string> watched;
    std::vector<FileStamp> stamps;
    std::uint32_t lastWatch = 0;
    // Worked out once per model (cleared when another loads) instead of every frame.
    std::map<const SubModelRecord*, std::vector<VertexNormal>> normalPairs;
    std::vector<Vec3> normalPoints; // this frame's, reused
    struct UvLines {
        int texture = -1, skinFamily = -1;
        std::vector<float> points; // x, y of both ends of every triangle edge, in texels
    } uvLines;
};

} // namespace viewer
