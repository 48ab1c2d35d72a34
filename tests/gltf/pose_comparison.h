// A converted model posed by the games' own code (the studio loader and setupBones, controllers and
// mouth at 0 as the games start them) against the
// tests' own glTF skinning of the file it came from, vertex by vertex at the stored frames of every
// sequence that holds one of the file's animations.
//
// Each model vertex is paired with the glTF vertex whose path through all the compared frames it
// follows most closely (the converter may merge, split or drop vertices); its deviation is the
// largest distance along that path. The glTF side is moved by each vertex's heaviest joint alone,
// as the format binds every vertex to one bone; `worstAllWeights` gives the same pairs against
// glTF's full skinning, for information.
#pragma once

#include "skinning_reference.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace gltfreference {

struct PoseComparison {
    double height = 0;          // the glTF character's height at rest, in model units
    double worst = 0;           // the largest deviation, model units
    double worstAllWeights = 0; // the same pairs against full skinning
    std::string worstAt;        // "sequence "walk" frame 12"
    std::map<std::string, double> worstBySequence;
    int sequencesCompared = 0, framesCompared = 0;
    std::size_t modelVertices = 0, referenceVertices = 0;
    std::size_t unpaired = 0;  // model vertices with no glTF vertex near them in the first frame
    std::size_t uncovered = 0; // glTF vertices with no model vertex within 0.5% of the height
                               // in the first frame (dropped, or merged by simplification)
    std::vector<std::string> animationsMissing; // animations no sequence holds
    double share() const { return height > 0 ? worst / height : 1; }
};

// `scale`: the converter's size factor (model units per glTF unit). At most `framesPerSequence`
// frames of each sequence, evenly spread, the first and last among them.
PoseComparison comparePoses(const tinygltf::Model& gltf, std::span<const std::uint8_t> modelFile,
                            double scale, int framesPerSequence = 40);

// The file's .mdl read from disk (textures inside it).
std::vector<std::uint8_t> readFile(const std::string& path);

} // namespace gltfreference
