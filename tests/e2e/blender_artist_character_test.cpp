// Characters an artist would build in Blender, written by Blender 3.4's glTF exporter at its
// defaults (tests/blender/build_artist_character.py): in metres with a hat and a sword parented to
// bones, and in centimetres under an armature scaled 0.01 with a shield on the armature. Both have
// a 30,000-vertex body (simplified on the way), a head with a shape key, legs with vertex colours,
// colour-only materials, and the actions "Idle" and "Walk"; each goes through every check of
// foreign_character.h.
#include "foreign_character.h"

#include <ostream>

namespace {

using namespace foreign;

bool blue(const std::uint8_t* p) { // the cloth
    return p[2] > p[0] + 60 && p[2] > p[1] + 30;
}
bool red(const std::uint8_t* p) { // the hat
    return p[0] > p[1] + 100 && p[0] > p[2] + 100;
}
bool skin(const std::uint8_t* p) { // the head and arms
    return p[0] > 120 && p[0] > p[1] + 20 && p[1] > p[2] + 10;
}

const std::vector<std::string> changes = {"scaled by", "bound to the bone they move with",
                                          "simplified from", "shape keys of 1 primitive dropped",
                                          "vertex colours of 1 primitive baked"};

const Expected metres{
    2, changes, {{"blue cloth", blue, 1500}, {"red hat", red, 100}, {"skin", skin, 200}}};
const Expected centimetres{2, changes, {{"blue cloth", blue, 1500}, {"skin", skin, 200}}};

struct File {
    const char* name;
    const char* path;
    const Expected* expected;
};
const File files[] = {{"metres", QUORVEL_BLENDER_ARTIST, &metres},
                      {"centimetres", QUORVEL_BLENDER_ARTIST_CM, &centimetres}};

// The test's name says which file: no byte dump of the record in ctest's list.
void PrintTo(const File& f, std::ostream* os) {
    *os << f.name;
}

class BlenderArtistCharacter : public ::testing::TestWithParam<File> {};

TEST_P(BlenderArtistCharacter, ConvertsIntoAValidModelAndSaysWhatChanged) {
    convertsIntoAValidModelAndSaysWhatChanged(GetParam().path, *GetParam().expected);
}

TEST_P(BlenderArtistCharacter, PosesEveryAnimationWithinHalfAPercentOfItsHeight) {
    posesEveryAnimationWithinTheBound(GetParam().path, *GetParam().expected);
}

TEST_P(BlenderArtistCharacter, DrawsWithItsColours) {
    drawsWithItsColours(GetParam().path, *GetParam().expected);
}

TEST_P(BlenderArtistCharacter, WalksTheMazeInMazerun) {
    walksTheMazeInMazerun(GetParam().path, *GetParam().expected,
                          std::string("e2e-blender-artist-") + GetParam().name + "-walking");
}

INSTANTIATE_TEST_SUITE_P(Exported, BlenderArtistCharacter, ::testing::ValuesIn(files),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
