// What the viewer reads out of a loaded studio model besides drawing it: the names and counts of
// sequences, body parts, textures and controllers, the skeleton's joints at the current pose, the
// posed model's bounds and the triangles one draw sends.
//
// Everything here is CPU work on a validated model (no GL call), so it runs in unit tests and in
// the headless picture path alike. The pose comes from the studio library's setupBones, the same
// pose the renderer draws.
#pragma once

#include "studio/math.h"
#include "studio/model_instance.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

// A name stored in a fixed-size record field: up to the first NUL or the field's end.
std::string fieldName(const char* field, std::size_t size);

struct SequenceFacts {
    std::string name;
    float framesPerSecond = 0;
    int frameCount = 0;
    int blendCount = 0;
};
std::vector<SequenceFacts> sequences(const ModelInstance& instance);

struct BodyPartFacts {
    std::string name;
    int subModelCount = 0;
    int bodyDivisor = 1;
};
std::vector<BodyPartFacts> bodyParts(const ModelInstance& instance);

struct TextureFacts {
    std::string name;
    int width = 0, height = 0;
    bool chrome = false, flat = false;
    unsigned glName = 0; // the uploaded texture
};
std::vector<TextureFacts> textures(const ModelInstance& instance);

int skinFamilyCount(const ModelInstance& instance);
int boneCount(const ModelInstance& instance);

// The submodel a body part draws under `bodyNumber`, as selectSubModel picks it.
int subModelOf(const BodyPartFacts& part, std::int32_t bodyNumber);
// The body number that keeps every other part's choice and gives `part` submodel `choice`.
std::int32_t withSubModel(const std::vector<BodyPartFacts>& parts, std::int32_t bodyNumber,
                          int part, int choice);
// One more than the largest body number that selects distinct submodels (the product of the
// parts' counts when each divisor is the product of the counts before it).
std::int64_t bodyNumberCount(const std::vector<BodyPartFacts>& parts);

// Sequence from a command-line word: a number 0..count-1, an exact name, or else a name equal to it
// apart from letter case when exactly one is. A miss gives nullopt.
std::optional<int> findSequence(const std::vector<SequenceFacts>& list, const std::string& word);

// "0 idle, 1 walk, ...": every sequence's number and name, for a message ("none" when empty).
std::string sequenceNames(const std::vector<SequenceFacts>& list);

// Frames of a sequence a still picture may show: 0 to frameCount - 1 (0 for one-frame sequences).
float lastFrame(const SequenceFacts& sequence);

// K positions from the first stored frame to the last, both included: whole frames spread as
// evenly as they allow when K is at most the frame count, otherwise evenly spaced between them
// (a one-frame sequence gives frame 0 K times).
std::vector<float> sheetFrames(const SequenceFacts& sequence, int count);

struct Bounds {
    Vec3 min, max;
    bool empty = true;
    void add(const Vec3& p);
    void add(const Bounds& other);
    Vec3 centre() const;
    float radius() const; // half the diagonal
};

// Poses the instance at its current sequence and frame (setupBones) and returns the bounds of the
// vertices of the submodels its body number selects, in model space.
Bounds posedBounds(ModelInstance& instance);

// The bounds of the model at rest, where its floor is: sequence 0 at frame 0 with its blenders at
// value 0, whatever the instance plays now (its sequence, frame and blend positions are kept).
Bounds restBounds(ModelInstance& instance);

// Triangles one draw of the instance's selected submodels sends (strips and fans of n vertices
// give n - 2 each).
long trianglesDrawn(ModelInstance& instance);

struct Joint {
    Vec3 position; // model space, from the last pose
    int parent = -1;
};
// The skeleton of the last pose (boneTransforms), for drawing bones as lines.
std::vector<Joint> posedJoints(const ModelInstance& instance);

} // namespace viewer
