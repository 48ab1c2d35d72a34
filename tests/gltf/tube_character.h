// Small glTF characters made in code for the import's tests and benchmark: a tube standing along
// glTF's +y around a chain of joints (optionally under a scaled armature node), with rigid parts
// (a box on the last joint, a box under no joint) and animations turning joints about z.
#pragma once

#include <tiny_gltf.h>

#include <string>
#include <vector>

namespace gltfbuild {

struct Turn {
    int joint = 0;
    std::vector<double> times;   // key times, seconds
    std::vector<double> degrees; // the joint's turn about z at each key
};

struct Animation {
    std::string name;
    std::vector<Turn> turns;
};

struct Tube {
    int joints = 2;
    int rings = 9, segments = 8; // rings along the tube, vertices around each ring
    double length = 10, radius = 1;
    bool spreadWeights = false;         // rings between joints weighted to both
    double armatureScale = 1;           // the scale of a node above the joints (0.01: centimetres)
    std::vector<double> armatureScales; // x y z, when not the same on every axis
    bool rigidParts = false;            // a box on the last joint and one under no joint
    bool normals = true;
    bool repeatPrimitive = false; // the tube's primitive twice in its mesh (every vertex twice)
    bool shapeKey = false;        // a morph target on the tube
    // Colours: the material's base colour factor (linear), a picture (RGBA texels, `pictureSide`
    // a side) with the coordinates u around the tube and v along it, KHR_texture_transform's
    // offset and scale on it, and vertex colours (COLOR_0, linear): rings alternately red and blue.
    std::vector<double> baseColour;
    std::vector<unsigned char> picture;
    int pictureSide = 0;
    std::vector<double> uvOffset, uvScale;
    bool vertexColours = false;
};

tinygltf::Model tubeCharacter(const Tube& tube, const std::vector<Animation>& animations);

// The file's bytes as a .glb.
std::vector<unsigned char> glbBytes(const tinygltf::Model& model);

} // namespace gltfbuild
