// Assembles the default character from its skeleton, shape, textures and sequences.
#include "tools/character/character.h"

#include "tools/character/animation.h"
#include "tools/character/geometry.h"
#include "tools/character/sequences.h"
#include "tools/character/skeleton.h"
#include "tools/character/textures.h"

#include <cstdio>
#include <exception>

namespace character {
namespace {

// Gathers bones, controllers, sequences, body parts and textures into one model description in
// memory, then hands it to the model writer. Each enumerator serves twice: bones() stores it in a
// bone's channel, and controllers() uses it as the position in its list, so both functions must
// share this order. Bones are indexed by constants such as Head, which relies on skeleton()
// listing them in that same order.
enum Controller { HeadTurn, NeckNod, PennantSpin, Mouth, ControllerCount };

std::vector<mdl::BoneDesc> bones() {
    std::vector<mdl::BoneDesc> out;
    for (const BoneDef& def : skeleton()) {
        mdl::BoneDesc b;
        b.name = def.name;
        b.parent = def.parent;
        b.defaultValue = {def.offset.x, def.offset.y, def.offset.z, 0, 0, 0};
        b.valueScale = {positionScale, positionScale, positionScale,
                        rotationScale, rotationScale, rotationScale};
        out.push_back(b);
    }
    // Channels 3, 4, 5 are the turns about x, y and z.
    out[Head].controller[5] = HeadTurn;
    out[Neck].controller[4] = NeckNod;
    out[Vane].controller[5] = PennantSpin;
    out[Jaw].controller[4] = Mouth;
    return out;
}

std::vector<mdl::ControllerDesc> controllers() {
    // Each turn flag is one bit shifted by its channel number: 1 << 4 is 0x10 and 1 << 5 is 0x20.
    // A controller's flag must therefore match the channel its bone uses in bones().
    constexpr int turnY = 0x10, turnZ = 0x20, wraps = 0x8000;
    std::vector<mdl::ControllerDesc> out(ControllerCount);
    out[HeadTurn] = {Head, turnZ, -60, 60, 0};
    out[NeckNod] = {Neck, turnY, -30, 30, 1};
    out[PennantSpin] = {Vane, turnZ | wraps, 0, 360, 2};
    out[Mouth] = {Jaw, turnY, 0, 20, 4}; // the mouth opens as the chin drops
    return out;
}

} // namespace
} // namespace character

mdl::ModelDesc buildDefaultCharacter() {
    using namespace character;
    mdl::ModelDesc model;
    model.name = "quorvel explorer";
    model.bones = bones();
    model.controllers = controllers();
    for (const SequenceSpec& spec : buildSequences())
        model.sequences.push_back(encodeSequence(spec));
    // The order sets how the body number is read. The head's two submodels come before the pack,
    // which gives the pack its divisor of 2.
    model.bodyParts = {buildBodyPart(), buildHeadPart(), buildPackPart()};
    CharacterTextures textures = buildTextures();
    model.textures = std::move(textures.textures);
    model.skinFamilies = std::move(textures.skinFamilies);
    model.texturesInSeparateFile = true;
    return model;
}

bool writeDefaultCharacter(const std::string& outdir) {
    try {
        // Building happens inside the try as well, so an exception from a builder ends in a
        // message and false, just like a failed write.
        const std::string path = outdir + "/homer.mdl";
        if (mdl::writeModelFiles(buildDefaultCharacter(), path)) return true;
        std::fprintf(stderr, "could not write %s and its companion files\n", path.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "default character: %s\n", e.what());
    }
    return false;
}
