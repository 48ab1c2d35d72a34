// A robot written by three.js's GLTFExporter under node (tests/gltf/threejs_character.mjs): one
// skin for each of its three skinned meshes, a head and a chest plate as plain meshes on their
// bones, no normals anywhere, colour-only materials, the clips "Wave" and "Walk"; through every
// check of foreign_character.h.
#include "foreign_character.h"

namespace {

using namespace foreign;

bool orange(const std::uint8_t* p) { // the head
    return p[0] > 120 && p[0] > p[1] + 40 && p[1] > p[2] + 20;
}
bool teal(const std::uint8_t* p) { // the chest and waist
    return p[1] > p[0] + 40 && p[2] > p[0] + 40;
}

const Expected robot{2,
                     {"scaled by", "3 skins merged into one skeleton",
                      "2 rigid meshes bound to the bone they move with",
                      "flat normals made for 5 primitives"},
                     {{"orange head", orange, 300}, {"teal chest", teal, 1500}}};

TEST(ThreejsCharacter, ConvertsIntoAValidModelAndSaysWhatChanged) {
    convertsIntoAValidModelAndSaysWhatChanged(QUORVEL_THREEJS_CHARACTER, robot);
}

TEST(ThreejsCharacter, PosesEveryAnimationWithinHalfAPercentOfItsHeight) {
    posesEveryAnimationWithinTheBound(QUORVEL_THREEJS_CHARACTER, robot);
}

TEST(ThreejsCharacter, DrawsWithItsColours) {
    drawsWithItsColours(QUORVEL_THREEJS_CHARACTER, robot);
}

TEST(ThreejsCharacter, WalksTheMazeInMazerun) {
    walksTheMazeInMazerun(QUORVEL_THREEJS_CHARACTER, robot, "e2e-threejs-robot-walking");
}

} // namespace
