// Reads the validated records in place; names come from the fields our writer fills.
#include "viewer/model_survey.h"

#include "studio/mesh_prepare.h"
#include "studio/pose.h"
#include "studio/records.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace viewer {

// The search is bounded by `size`, so a field filled to its end without a NUL is not read past;
// all its characters become the name.
std::string fieldName(const char* field, std::size_t size) {
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

// A sequence's place in the list is its number in the model, which findSequence returns and
// callers use as an index.
std::vector<SequenceFacts> sequences(const ModelInstance& instance) {
    const ModelHeader& h = instance.header();
    std::vector<SequenceFacts> list;
    for (int i = 0; i < h.sequenceCount; ++i) {
        const auto* s = recordAt<SequenceRecord>(instance.modelData, h.sequenceOffset, i);
        list.push_back(
            {fieldName(s->name, sizeof s->name), s->framesPerSecond, s->frameCount, s->blendCount});
    }
    return list;
}

std::vector<BodyPartFacts> bodyParts(const ModelInstance& instance) {
    const ModelHeader& h = instance.header();
    std::vector<BodyPartFacts> list;
    for (int i = 0; i < h.bodyPartCount; ++i) {
        const auto* b = recordAt<BodyPartRecord>(instance.modelData, h.bodyPartOffset, i);
        list.push_back({fieldName(b->name, sizeof b->name), b->subModelCount, b->bodyDivisor});
    }
    return list;
}

std::vector<TextureFacts> textures(const ModelInstance& instance) {
    // Textures may come from a separate file with a header of its own, so the counts and offsets
    // are taken from textureData, never from the main header.
    const auto& h = *reinterpret_cast<const ModelHeader*>(instance.textureData);
    std::vector<TextureFacts> list;
    if (h.textureOffset == 0) return list;
    for (int i = 0; i < h.textureCount; ++i) {
        const auto* t = recordAt<TextureRecord>(instance.textureData, h.textureOffset, i);
        // For a loaded model pixelOffset is read as the GL texture name, the value openModel
        // passes to glDeleteTextures.
        list.push_back({fieldName(t->name, sizeof t->name), t->width, t->height,
                        (t->textureFlags & textureChrome) != 0,
                        (t->textureFlags & textureFlatShade) != 0, unsigned(t->pixelOffset)});
    }
    return list;
}

int skinFamilyCount(const ModelInstance& instance) {
    return reinterpret_cast<const ModelHeader*>(instance.textureData)->skinFamilyCount;
}

int boneCount(const ModelInstance& instance) {
    return instance.header().boneCount;
}

// The body number packs one choice per part in mixed radix. With divisor 2 and 3 submodels, body 5
// gives 5 / 2 = 2, and 2 % 3 = 2. A part with no submodels or a zero divisor gives 0 before any
// division, and a negative result is raised to 0.
int subModelOf(const BodyPartFacts& part, std::int32_t bodyNumber) {
    if (part.subModelCount <= 0 || part.bodyDivisor == 0) return 0;
    return std::max((bodyNumber / part.bodyDivisor) % part.subModelCount, 0);
}

// Moves the number by the difference in choice times the divisor, which leaves the other digits
// alone. With parts of 2 and 3 submodels and divisors 1 and 2, changing the second part of body 5
// from 2 to 0 gives 5 - 4 = 1, and the first part still draws submodel 1. `part` must be a valid
// index; `choice` is not checked against the part's count.
std::int32_t withSubModel(const std::vector<BodyPartFacts>& parts, std::int32_t bodyNumber,
                          int part, int choice) {
    const BodyPartFacts& p = parts[std::size_t(part)];
    if (p.subModelCount <= 0) return bodyNumber;
    const std::int64_t now = subModelOf(p, bodyNumber);
    const std::int64_t changed = std::int64_t(bodyNumber) + (choice - now) * p.bodyDivisor;
    // The sum is made in 64 bits so that a result outside the range can be seen here; the old
    // number is then kept.
    if (changed < 0 || changed > INT32_MAX) return bodyNumber;
    return std::int32_t(changed);
}

// Parts of 2 and 3 submodels with divisors 1 and 2 give the larger of 2 and 6, so bodies 0 to 5.
// Without parts the count is 1, leaving body 0 valid.
std::int64_t bodyNumberCount(const std::vector<BodyPartFacts>& parts) {
    std::int64_t count = 1;
    for (const auto& p : parts)
        count = std::max(count, std::int64_t(p.bodyDivisor) * std::max(p.subModelCount, 1));
    return count;
}

std::optional<int> findSequence(const std::vector<SequenceFacts>& list, const std::string& word) {
    // A word of digits alone is taken as a number and nothing else: a sequence named "12" is not
    // found by that name. A number too large for long fails in from_chars and counts as a miss.
    if (!word.empty() &&
        std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        long n = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
        if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
        if (n >= long(list.size())) return std::nullopt;
        return int(n);
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == word) return int(i);
    // Otherwise a name that matches in any case, when only one does.
    auto lower = [](std::string s) {
        for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    std::optional<int> found;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (lower(list[i].name) == lower(word)) {
            // A second match makes the word ambiguous: "walk" finds neither when the list holds
            // "Walk" and "WALK".
            if (found) return std::nullopt;
            found = int(i);
        }
    return found;
}

std::string sequenceNames(const std::vector<SequenceFacts>& list) {
    std::string names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names += (i ? ", " : "") + std::to_string(i) + " " + list[i].name;
    return names.empty() ? "none" : names;
}

float lastFrame(const SequenceFacts& sequence) {
    // Also keeps a sequence of 0 frames from giving -1.
    return sequence.frameCount > 1 ? float(sequence.frameCount - 1) : 0.0f;
}

std::vector<float> sheetFrames(const SequenceFacts& sequence, int count) {
    std::vector<float> frames;
    if (count <= 0) return frames;
    // From the first stored frame to the last, both shown: an artist looks for the keys they
    // made, and a looping sequence's last frame is where its loop closes.
    const int last = std::max(sequence.frameCount - 1, 0);
    const bool stored = count <= last + 1; // room for a whole frame per cell
    for (int i = 0; i < count; ++i) {
        const double at = count == 1 ? 0.0 : double(last) * i / (count - 1);
        frames.push_back(float(stored ? std::round(at) : at));
    }
    return frames;
}

void Bounds::add(const Vec3& p) {
    // The first point sets both corners; otherwise the zero or unset starting values would stretch
    // the box.
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Bounds::add(const Bounds& other) {
    // The corners of an empty box mean nothing and must not be merged. For any other box its two
    // corners are enough, as each axis is treated separately.
    if (other.empty) return;
    add(other.min);
    add(other.max);
}

Vec3 Bounds::centre() const {
    return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
}

float Bounds::radius() const {
    const float dx = max.x - min.x, dy = max.y - min.y, dz = max.z - min.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
}

// Leaves boneTransforms at this pose and currentSubModel at the last body part. The result stays
// empty when the selected submodels have no vertices, so callers should look at `empty` before
// using the corners.
Bounds posedBounds(ModelInstance& instance) {
    setupBones(instance);
    Bounds bounds;
    const ModelHeader& h = instance.header();
    for (int part = 0; part < h.bodyPartCount; ++part) {
        selectSubModel(instance, part);
        const SubModelRecord& sub = *instance.currentSubModel;
        const std::uint8_t* bones = instance.modelData + sub.vertexBoneOffset;
        for (int v = 0; v < sub.vertexCount; ++v) {
            PackedVec3 stored;
            // A stored vertex is 12 bytes, and copying it out avoids relying on its alignment in
            // the file data. Its bone comes from a parallel table with one byte per vertex.
            std::memcpy(&stored, instance.modelData + sub.vertexOffset + std::size_t(v) * 12, 12);
            Vec3 out;
            transformPoint({stored.x, stored.y, stored.z}, boneTransforms[bones[v]], out);
            bounds.add(out);
        }
    }
    return bounds;
}

Bounds restBounds(ModelInstance& instance) {
    const std::int32_t sequence = instance.sequenceIndex;
    const float frame = instance.frame;
    const std::uint8_t blends[2] = {instance.blendBytes[0], instance.blendBytes[1]};
    instance.selectSequence(0);
    instance.setBlendValue(0, 0.0f);
    instance.setBlendValue(1, 0.0f);
    const Bounds rest = posedBounds(instance);
    // Plain assignment restores the exact blend bytes, with no conversion to a value and back. The
    // shared boneTransforms are not restored: they hold the rest pose until the instance is posed
    // again.
    instance.sequenceIndex = sequence;
    instance.frame = frame;
    instance.blendBytes[0] = blends[0], instance.blendBytes[1] = blends[1];
    return rest;
}

long trianglesDrawn(ModelInstance& instance) {
    const ModelHeader& h = instance.header();
    long triangles = 0;
    for (int part = 0; part < h.bodyPartCount; ++part) {
        selectSubModel(instance, part);
        const SubModelRecord* sub = instance.currentSubModel;
        for (int m = 0; m < sub->meshCount; ++m) {
            const auto* mesh = recordAt<MeshRecord>(instance.modelData, sub->meshOffset, m);
            const std::uint8_t* command = instance.modelData + mesh->commandOffset;
            // Each command is a 16-bit vertex count and 8 bytes per vertex, and a zero count ends
            // the mesh. Counts 4, -5, 0 add 2 and 3 triangles and advance by 34 and 42 bytes. The
            // sign does not affect the size, so the absolute value is used for both.
            for (int count; (count = loadInt16(command)) != 0;) {
                const int vertices = count < 0 ? -count : count;
                triangles += std::max(vertices - 2, 0);
                command += 2 + std::size_t(vertices) * 8;
            }
        }
    }
    return triangles;
}

std::vector<Joint> posedJoints(const ModelInstance& instance) {
    const ModelHeader& h = instance.header();
    std::vector<Joint> joints;
    for (int b = 0; b < h.boneCount; ++b) {
        const auto* bone = recordAt<BoneRecord>(instance.modelData, h.boneOffset, b);
        const Mat3x4& m = boneTransforms[b];
        // The fourth column of a bone's matrix is its translation, which is where the bone's own
        // origin lands in model space. Joints keep the bone order, so `parent` indexes this same
        // list.
        joints.push_back({{m.m[0][3], m.m[1][3], m.m[2][3]}, bone->parentBone});
    }
    return joints;
}

} // namespace viewer
