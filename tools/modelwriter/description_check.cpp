// Validation of a model description; see description_check.h for what is refused and why.
#include "tools/modelwriter/description_check.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace mdl {

namespace {

// Kept as int so that values are compared before they are narrowed: 40000 is seen as 40000 and
// refused, not wrapped to a negative number.
constexpr int int16Max = std::numeric_limits<std::int16_t>::max();
constexpr int int16Min = std::numeric_limits<std::int16_t>::min();

// Collects the context ("bone 3 'arm'") so every message says where the fault is.
class Checker {
  public:
    // Only a reference is kept, so the description must outlive the checker.
    explicit Checker(const ModelDesc& model) : model_(model) {}

    // The first fault ends the check. Skins come before body parts because the mesh checks take
    // the slot count from family 0, which holds for the other families only once skins() has found
    // them equally long. Controllers, textures and body parts may be absent; bones and sequences
    // may not.
    void run() {
        name(model_.name, 64, "the model name");
        if (model_.bones.empty()) fail("the model has no bones");
        for (std::size_t i = 0; i < model_.bones.size(); ++i) bone(int(i));
        for (std::size_t i = 0; i < model_.controllers.size(); ++i) controller(int(i));
        if (model_.sequences.empty()) fail("the model has no sequences");
        for (std::size_t i = 0; i < model_.sequences.size(); ++i) sequence(int(i));
        for (std::size_t i = 0; i < model_.textures.size(); ++i) texture(int(i));
        skins();
        for (std::size_t i = 0; i < model_.bodyParts.size(); ++i) bodyPart(int(i));
    }

  private:
    // Never returns, so code after a failed test can count on the condition it tested.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("model '" + model_.name + "': " + what);
    }

    // An unnamed item is known by its number alone: "sequence 2 'walk'" becomes "sequence 2".
    static std::string label(const char* kind, int index, const std::string& name) {
        return std::string(kind) + " " + std::to_string(index) +
               (name.empty() ? std::string() : " '" + name + "'");
    }

    // One byte of the field is left for the closing zero, so a field of 32 takes names of up to 31
    // characters.
    void name(const std::string& text, std::size_t field, const std::string& where) const {
        if (text.size() >= field)
            fail(where + " is longer than " + std::to_string(field - 1) + " characters");
    }

    // Valid values run from 0 to count - 1; a count of 0 refuses every value.
    void index(int value, int count, const std::string& what) const {
        if (value < 0 || value >= count)
            fail(what + " " + std::to_string(value) + " is out of range (0.." +
                 std::to_string(count - 1) + ")");
    }

    // The bones of vertices and normals must also fit in a byte. In a model of 300 bones, bone 280
    // passes the range test but is refused here, while a controller may still name it.
    void boneIndex(int value, const std::string& what) const {
        index(value, int(model_.bones.size()), what);
        if (value > 255) fail(what + " " + std::to_string(value) + " does not fit in a byte");
    }

    void bone(int i) const {
        const BoneDesc& b = model_.bones[i];
        const std::string where = label("bone", i, b.name);
        name(b.name, 32, where + ": the name");
        // A parent must come before its child, so bone 0 can only be a root, no cycle can form,
        // and one forward pass meets each parent before its children.
        if (b.parent < -1 || b.parent >= i)
            fail(where + ": parent " + std::to_string(b.parent) + " is not -1 or an earlier bone");
        // -1 marks a channel without a controller; other values must be an index into the
        // controller list.
        for (int c = 0; c < channelCount; ++c)
            if (b.controller[c] != -1)
                index(b.controller[c], int(model_.controllers.size()),
                      where + ": controller of channel " + std::to_string(c));
    }

    void controller(int i) const {
        const ControllerDesc& c = model_.controllers[i];
        const std::string where = "controller " + std::to_string(i);
        index(c.bone, int(model_.bones.size()), where + ": bone");
        if (c.inputSlot < 0 || c.inputSlot > 4)
            fail(where + ": input slot " + std::to_string(c.inputSlot) + " is not 0-4");
    }

    void sequence(int i) const {
        const SequenceDesc& s = model_.sequences[i];
        const std::string where = label("sequence", i, s.name);
        name(s.name, 32, where + ": the name");
        // Tested before the channels are, so the cast of the frame count to an unsigned size below
        // cannot wrap.
        if (s.frameCount < 1) fail(where + ": frame count " + std::to_string(s.frameCount));
        if (s.blends.empty() || s.blends.size() > 4)
            fail(where + ": " + std::to_string(s.blends.size()) + " blend sets (1 to 4 allowed)");
        index(s.motionBone, int(model_.bones.size()), where + ": motion bone");
        if (s.group < 0) fail(where + ": group " + std::to_string(s.group));
        // Each blend set needs an entry for every bone, including bones that do not move in it.
        for (std::size_t b = 0; b < s.blends.size(); ++b) {
            const BlendSet& set = s.blends[b];
            const std::string blend = where + ": blend set " + std::to_string(b);
            if (set.size() != model_.bones.size())
                fail(blend + " has " + std::to_string(set.size()) + " bones, the model " +
                     std::to_string(model_.bones.size()));
            for (std::size_t bone = 0; bone < set.size(); ++bone)
                for (int c = 0; c < channelCount; ++c) {
                    // A channel is either empty or has one value per frame: a sequence of 30
                    // frames takes 0 or 30 values, not 29.
                    const std::size_t frames = set[bone][c].size();
                    if (frames != 0 && frames != std::size_t(s.frameCount))
                        fail(blend + ", bone " + std::to_string(bone) + ", channel " +
                             std::to_string(c) + ": " + std::to_string(frames) + " values for " +
                             std::to_string(s.frameCount) + " frames");
                }
        }
    }

    void texture(int i) const {
        const TextureDesc& t = model_.textures[i];
        const std::string where = label("texture", i, t.name);
        name(t.name, 64, where + ": the name");
        // Must precede the texel count: a negative side would turn into a huge unsigned number
        // there. The product is taken in size_t because 50000 x 50000 is already too large for a
        // 32-bit int.
        if (t.width < 1 || t.height < 1)
            fail(where + ": size " + std::to_string(t.width) + "x" + std::to_string(t.height));
        if (t.indices.size() != std::size_t(t.width) * std::size_t(t.height))
            fail(where + ": " + std::to_string(t.indices.size()) + " texels for " +
                 std::to_string(t.width) + "x" + std::to_string(t.height));
    }

    void skins() const {
        const auto families = effectiveSkinFamilies(model_);
        // Family 0 sets the length the others must match. Without families the loop does not run,
        // which is accepted here.
        for (std::size_t r = 0; r < families.size(); ++r) {
            const std::string where = "skin family " + std::to_string(r);
            if (families[r].size() != families[0].size())
                fail(where + " has " + std::to_string(families[r].size()) + " slots, family 0 " +
                     std::to_string(families[0].size()));
            for (std::size_t s = 0; s < families[r].size(); ++s)
                index(families[r][s], int(model_.textures.size()),
                      where + ", slot " + std::to_string(s) + ": texture");
        }
    }

    void bodyPart(int i) const {
        const BodyPartDesc& p = model_.bodyParts[i];
        const std::string where = label("body part", i, p.name);
        name(p.name, 64, where + ": the name");
        if (p.bodyDivisor < 1) fail(where + ": body divisor " + std::to_string(p.bodyDivisor));
        // A body part needs a submodel, but that submodel may have no meshes.
        if (p.subModels.empty()) fail(where + " has no submodels");
        for (std::size_t m = 0; m < p.subModels.size(); ++m)
            subModel(p.subModels[m], where + ", " + label("submodel", int(m), p.subModels[m].name));
    }

    void subModel(const SubModelDesc& m, const std::string& where) const {
        name(m.name, 64, where + ": the name");
        // The two lists run in parallel, one bone per vertex, so a difference in length would
        // leave vertices without a bone or bones without a vertex.
        if (m.vertexBones.size() != m.vertices.size())
            fail(where + ": " + std::to_string(m.vertexBones.size()) + " vertex bones for " +
                 std::to_string(m.vertices.size()) + " vertices");
        for (std::size_t v = 0; v < m.vertexBones.size(); ++v)
            boneIndex(m.vertexBones[v], where + ": bone of vertex " + std::to_string(v));
        // Commands number normals across the whole submodel, not within their mesh. With meshes of
        // 10 and 6 normals, a command in either may use 0 to 15, so the total is needed before the
        // first command is checked.
        std::size_t normals = 0;
        for (const MeshDesc& mesh : m.meshes) normals += mesh.normals.size();
        const int skinSlots = slotCount();
        for (std::size_t k = 0; k < m.meshes.size(); ++k) {
            const MeshDesc& mesh = m.meshes[k];
            const std::string at = where + ", mesh " + std::to_string(k);
            if (mesh.normalBones.size() != mesh.normals.size())
                fail(at + ": " + std::to_string(mesh.normalBones.size()) + " normal bones for " +
                     std::to_string(mesh.normals.size()) + " normals");
            for (std::size_t n = 0; n < mesh.normalBones.size(); ++n)
                boneIndex(mesh.normalBones[n], at + ": bone of normal " + std::to_string(n));
            // With no textures there are no slots, so a model that has meshes needs at least one
            // texture.
            index(mesh.skinSlot, skinSlots, at + ": skin slot");
            for (std::size_t c = 0; c < mesh.commands.size(); ++c)
                command(mesh.commands[c], int(m.vertices.size()), int(normals),
                        at + ", command " + std::to_string(c));
        }
    }

    void command(const TriangleCommand& cmd, int vertices, int normals,
                 const std::string& where) const {
        if (cmd.vertices.empty()) fail(where + " has no vertices");
        // The number of vertices in one command is held to the int16 range, at most 32767.
        if (cmd.vertices.size() > std::size_t(int16Max))
            fail(where + " has more than " + std::to_string(int16Max) + " vertices");
        for (std::size_t v = 0; v < cmd.vertices.size(); ++v) {
            const CommandVertex& cv = cmd.vertices[v];
            const std::string at = where + ", vertex " + std::to_string(v);
            index(cv.vertex, vertices, at + ": vertex index");
            index(cv.normal, normals, at + ": normal index");
            // The limit applies to the indices in use, not to the list: a submodel of 40000
            // vertices passes as long as no command refers to one above 32767.
            if (cv.vertex > int16Max || cv.normal > int16Max)
                fail(at + ": index does not fit in int16");
            // Texel coordinates may be negative, unlike the indices, so both ends of the range are
            // tested.
            if (cv.s < int16Min || cv.s > int16Max || cv.t < int16Min || cv.t > int16Max)
                fail(at + ": texel coordinate does not fit in int16");
        }
    }

    // Family 0 speaks for all of them, and no families means no slots.
    int slotCount() const {
        const auto families = effectiveSkinFamilies(model_);
        return families.empty() ? 0 : int(families[0].size());
    }

    const ModelDesc& model_;
};

} // namespace

// Families given in the description are returned as they are. Otherwise each texture gets its own
// slot in a single family, so three textures give one row of 0, 1, 2. With neither, the result is
// empty.
std::vector<std::vector<int>> effectiveSkinFamilies(const ModelDesc& model) {
    if (!model.skinFamilies.empty()) return model.skinFamilies;
    if (model.textures.empty()) return {};
    std::vector<int> row(model.textures.size());
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = int(i);
    return {row};
}

// Returning normally means the description was accepted; a refusal arrives as a std::runtime_error
// naming the model and the place.
void checkModelDesc(const ModelDesc& model) {
    Checker(model).run();
}

} // namespace mdl
