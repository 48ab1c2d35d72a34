// The model check: walks every table, index and stream the renderer will follow, in the order a
// reader would, and stops at the first problem. Offsets and sizes are combined in 64-bit arithmetic
// so no sum of int32 fields can wrap around into the file.
#include "studio/model_validate.h"

#include "studio/texture_resample.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

[[gnu::format(printf, 1, 2)]] std::string text(const char* format, ...) {
    char line[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

using Bytes = std::span<const std::uint8_t>;

// count records of stride bytes at offset lie inside the file. A table of no bytes (a count of 0 or
// less) is read through nowhere, so its offset may hold anything.
bool tableInside(Bytes file, std::int64_t offset, std::int64_t count, std::int64_t stride) {
    const std::int64_t bytes = count * stride;
    if (count <= 0 || bytes <= 0) return true;
    if (offset < 0 || offset > std::int64_t(file.size())) return false;
    return bytes <= std::int64_t(file.size()) - offset;
}

// A count as the loops over it see it: they run zero times for a negative one.
std::int32_t loops(std::int32_t count) {
    return count < 0 ? 0 : count;
}

// The byte ranges of a record that the loader, the instance, the pose, the draw and the tools
// (mdlinfo and mdlview show the names, and mdlview reads them after the upload) read; the other
// bytes of a record (fields nobody uses) may hold anything.
struct FieldSpan {
    std::int64_t begin, end;
};
#define QRV_FIELDS(Record, first, last)                                                            \
    FieldSpan {                                                                                    \
        offsetof(Record, first), offsetof(Record, last) + sizeof(Record::last)                     \
    }
constexpr FieldSpan mainHeaderReads[] = {QRV_FIELDS(ModelHeader, name, name),
                                         QRV_FIELDS(ModelHeader, boneCount, boneControllerOffset),
                                         QRV_FIELDS(ModelHeader, sequenceCount, textureOffset),
                                         QRV_FIELDS(ModelHeader, skinSlotCount, bodyPartOffset)};
constexpr FieldSpan textureHeaderReads[] = {
    QRV_FIELDS(ModelHeader, textureCount, textureOffset),
    QRV_FIELDS(ModelHeader, skinSlotCount, skinTableOffset)};
constexpr FieldSpan controllerReads[] = {QRV_FIELDS(BoneControllerRecord, bone, rangeEnd),
                                         QRV_FIELDS(BoneControllerRecord, inputSlot, inputSlot)};
constexpr FieldSpan boneReads[] = {QRV_FIELDS(BoneRecord, name, parentBone),
                                   QRV_FIELDS(BoneRecord, controllerIndex, valueScale)};
constexpr FieldSpan sequenceReads[] = {QRV_FIELDS(SequenceRecord, name, framesPerSecond),
                                       QRV_FIELDS(SequenceRecord, frameCount, frameCount),
                                       QRV_FIELDS(SequenceRecord, motionFlags, motionBone),
                                       QRV_FIELDS(SequenceRecord, blendCount, blendEnd),
                                       QRV_FIELDS(SequenceRecord, groupIndex, groupIndex)};
constexpr FieldSpan groupReads[] = {
    QRV_FIELDS(SequenceGroupRecord, groupDataOffset, groupDataOffset)};
constexpr FieldSpan bodyPartReads[] = {QRV_FIELDS(BodyPartRecord, name, subModelOffset)};
constexpr FieldSpan subModelReads[] = {QRV_FIELDS(SubModelRecord, name, name),
                                       QRV_FIELDS(SubModelRecord, meshCount, vertexOffset),
                                       QRV_FIELDS(SubModelRecord, normalBoneOffset, normalOffset)};
constexpr FieldSpan meshReads[] = {QRV_FIELDS(MeshRecord, commandOffset, normalCount)};
#undef QRV_FIELDS

class Validator {
  public:
    explicit Validator(const ModelBytes& model) : model_(model) {}

    std::optional<ModelProblem> run() {
        if (auto problem = checkMainHeader(model_.main)) return problem;
        header_ = recordAt<ModelHeader>(model_.main.data(), 0);
        if (header_->textureCount == 0) {
            texFile_ = model_.texture;
            texKind_ = ModelFileKind::texture;
            if (texFile_.size() < sizeof(ModelHeader)) {
                fail(texKind_, text("file too short for a header (%zu bytes)", texFile_.size()));
                return problem_;
            }
        } else {
            texFile_ = model_.main;
            texKind_ = ModelFileKind::main;
        }
        texHeader_ = recordAt<ModelHeader>(texFile_.data(), 0);
        bones_ = loops(header_->boneCount);
        // The textures first: where the upload writes depends on their table alone, and every
        // later check makes sure nothing read after the upload lies there.
        if (checkTextures() && checkHeaders() && checkControllers() && checkBones() &&
            checkSequences() && checkSkins() && checkBodyParts())
            return std::nullopt;
        return problem_;
    }

  private:
    // What a command stream holds, found by walking it once.
    struct StreamFacts {
        std::int64_t entries = 0;                           // command vertices
        std::uint32_t highestVertex = 0, highestNormal = 0; // as unsigned: negative is huge
    };

    bool fail(ModelFileKind file, std::string reason, int group = 0) {
        problem_ = ModelProblem{file, group, std::move(reason)};
        return false;
    }
    bool failMain(std::string reason) { return fail(ModelFileKind::main, std::move(reason)); }

    // The upload writes each texture's GL name over its record's pixel offset, in table order,
    // inside the texture-supplying file. A byte range that is read later must not share a byte
    // with any of those fields: the index of the first texture, among those uploaded before
    // upload `before`, whose field does; -1 when none does.
    std::int32_t renamedBy(Bytes file, std::int64_t begin, std::int64_t end,
                           std::int32_t before = INT32_MAX) const {
        if (file.data() != texFile_.data() || begin >= end) return -1;
        const std::int32_t uploaded = std::min(usableTextures_, before);
        const std::int64_t first =
            std::int64_t(texHeader_->textureOffset) + offsetof(TextureRecord, pixelOffset);
        constexpr std::int64_t field = sizeof(TextureRecord::pixelOffset);
        // The first field that ends after begin, then whether it starts before end.
        const std::int64_t behind = begin - first - field;
        const std::int64_t i = behind < 0 ? 0 : behind / std::int64_t(sizeof(TextureRecord)) + 1;
        if (i >= uploaded || first + i * std::int64_t(sizeof(TextureRecord)) >= end) return -1;
        return std::int32_t(i);
    }

    // Refuses the model when the upload would change [begin, begin + length) of file; what names
    // the bytes for the reason, and is only called then.
    bool kept(Bytes file, std::int64_t begin, std::int64_t length, const auto& what,
              std::int32_t before = INT32_MAX) {
        const std::int32_t texture = renamedBy(file, begin, begin + length, before);
        if (texture < 0) return true;
        return fail(texKind_, text("texture %d pixel offset, overwritten by the upload, lies in %s",
                                   texture, std::string(what()).c_str()));
    }

    // The same for the fields of a record that anything reads.
    template <std::size_t N>
    bool fieldsKept(Bytes file, std::int64_t record, const FieldSpan (&fields)[N],
                    const auto& what) {
        if (file.data() != texFile_.data()) return true;
        for (const FieldSpan& span : fields)
            if (!kept(file, record + span.begin, span.end - span.begin, what)) return false;
        return true;
    }

    bool checkHeaders() {
        return fieldsKept(model_.main, 0, mainHeaderReads, [] { return "the header"; }) &&
               fieldsKept(texFile_, 0, textureHeaderReads, [] { return "the header"; });
    }

    bool checkControllers() {
        const std::int32_t count = header_->boneControllerCount;
        if (count > maxBoneControllers)
            return failMain(
                text("bone controller count %d not in 0-%d", count, maxBoneControllers));
        if (!tableInside(model_.main, header_->boneControllerOffset, count,
                         sizeof(BoneControllerRecord)))
            return failMain("bone controller table outside the file");
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int64_t at =
                header_->boneControllerOffset + std::int64_t(i) * sizeof(BoneControllerRecord);
            const auto* controller = recordAt<BoneControllerRecord>(
                model_.main.data(), header_->boneControllerOffset, i);
            if (controller->inputSlot < 0 || controller->inputSlot > mouthInputSlot)
                return failMain(text("bone controller %d input slot %d not in 0-%d", i,
                                     controller->inputSlot, mouthInputSlot));
            if (!fieldsKept(model_.main, at, controllerReads,
                            [&] { return text("bone controller %d", i); }))
                return false;
        }
        return true;
    }

    bool checkBones() {
        const std::int32_t count = header_->boneCount;
        if (count > maxBones) return failMain(text("bone count %d not in 0-%d", count, maxBones));
        if (!tableInside(model_.main, header_->boneOffset, count, sizeof(BoneRecord)))
            return failMain("bone table outside the file");
        const std::int32_t controllers = loops(header_->boneControllerCount);
        for (std::int32_t i = 0; i < count; ++i) {
            const auto* bone = recordAt<BoneRecord>(model_.main.data(), header_->boneOffset, i);
            if (bone->parentBone < -1)
                return failMain(text("bone %d parent %d does not exist", i, bone->parentBone));
            if (bone->parentBone >= i)
                return failMain(text("bone %d parent %d comes after it", i, bone->parentBone));
            for (int channel = 0; channel < boneChannelCount; ++channel) {
                const std::int32_t controller = bone->controllerIndex[channel];
                if (controller < -1 || controller >= controllers)
                    return failMain(text("bone %d channel %d names bone controller %d of %d", i,
                                         channel, controller, controllers));
            }
            if (!fieldsKept(model_.main, header_->boneOffset + std::int64_t(i) * sizeof(BoneRecord),
                            boneReads, [&] { return text("bone %d", i); }))
                return false;
        }
        return true;
    }

    bool checkSequences() {
        const std::int32_t count = header_->sequenceCount;
        if (count < 1) return failMain(text("sequence count %d", count));
        if (!tableInside(model_.main, header_->sequenceOffset, count, sizeof(SequenceRecord)))
            return failMain("sequence table outside the file");
        const std::int32_t groups =
            header_->sequenceGroupCount < 1 ? 1 : header_->sequenceGroupCount;
        for (std::int32_t i = 0; i < count; ++i) {
            const auto* seq =
                recordAt<SequenceRecord>(model_.main.data(), header_->sequenceOffset, i);
            if (seq->frameCount < 1)
                return failMain(text("sequence %d frame count %d", i, seq->frameCount));
            if ((seq->motionFlags & 7) != 0 && (seq->motionBone < 0 || seq->motionBone >= bones_))
                return failMain(
                    text("sequence %d motion bone %d of %d", i, seq->motionBone, bones_));
            if (seq->groupIndex < 0 || seq->groupIndex >= groups)
                return failMain(
                    text("sequence %d names sequence group %d of %d", i, seq->groupIndex, groups));
            if (!fieldsKept(model_.main,
                            header_->sequenceOffset + std::int64_t(i) * sizeof(SequenceRecord),
                            sequenceReads, [&] { return text("sequence %d", i); }))
                return false;
            if (!checkAnimation(i, *seq)) return false;
        }
        return true;
    }

    bool checkAnimation(std::int32_t index, const SequenceRecord& seq) {
        Bytes file;
        std::int64_t block = seq.animOffset;
        ModelFileKind kind = ModelFileKind::main;
        if (seq.groupIndex == 0) {
            file = model_.main;
            if (!tableInside(file, header_->sequenceGroupOffset, 1, sizeof(SequenceGroupRecord)))
                return failMain("sequence group table outside the file");
            if (!fieldsKept(file, header_->sequenceGroupOffset, groupReads,
                            [] { return "the sequence group table"; }))
                return false;
            block += recordAt<SequenceGroupRecord>(file.data(), header_->sequenceGroupOffset)
                         ->groupDataOffset;
        } else {
            file = model_.groups[seq.groupIndex];
            kind = ModelFileKind::group;
        }
        const int sets = blendSetsRead(seq.blendCount);
        const std::int64_t setSize = std::int64_t(bones_) * sizeof(BoneAnimRecord);
        if (!tableInside(file, block, sets, setSize))
            return fail(kind, text("sequence %d animation outside the file", index),
                        seq.groupIndex);
        if (!kept(file, block, sets * setSize,
                  [&] { return text("sequence %d animation", index); }))
            return false;
        for (int set = 0; set < sets; ++set) {
            for (std::int32_t bone = 0; bone < bones_; ++bone) {
                const std::int64_t record =
                    block + set * setSize + bone * std::int64_t(sizeof(BoneAnimRecord));
                const auto* anim = reinterpret_cast<const BoneAnimRecord*>(file.data() + record);
                for (int channel = 0; channel < boneChannelCount; ++channel) {
                    if (anim->offset[channel] == 0) continue;
                    const char* broken =
                        checkRuns(file, record + anim->offset[channel], seq.frameCount);
                    if (broken)
                        return fail(kind,
                                    text("sequence %d blend %d bone %d channel %d: %s", index, set,
                                         bone, channel, broken),
                                    seq.groupIndex);
                }
            }
        }
        return true;
    }

    // Whether a channel's runs cover frameCount frames; the reason when they do not. The walk is
    // the one the pose makes to reach the sequence's last frame, so its steps are counted against
    // the animation budget: channels may share one long stream, and a small file must not make the
    // pose (or this check) walk it over and over.
    const char* checkRuns(Bytes file, std::int64_t at, std::int64_t frameCount) {
        std::int64_t frames = 0;
        for (;;) {
            if (++animationWork_ > maxAnimationWork) {
                snprintf(runProblem_, sizeof runProblem_,
                         "animation work past the budget of %lld runs",
                         (long long)maxAnimationWork);
                return runProblem_;
            }
            if (const auto end = chainEndAt(file, at)) return describeEnd(*end, frames, frameCount);
            const std::uint8_t valid = file[at], total = file[at + 1];
            frames += total;
            if (frames >= frameCount) return nullptr;
            at += 2 + 2 * std::int64_t(valid);
        }
    }

    // A channel's runs end (an empty run, the file's end, or bytes the upload writes into) before
    // they cover frameCount frames: the reason.
    struct ChainEnd {
        enum Kind { outside, emptyRun, leavesFile, renamed } kind;
        int valid = 0, total = 0; // renamed: valid is the texture whose name lands in the run
    };

    const char* describeEnd(const ChainEnd& end, std::int64_t frames, std::int64_t frameCount) {
        if (end.kind == ChainEnd::outside)
            snprintf(runProblem_, sizeof runProblem_, "runs stop at frame %lld of %lld",
                     (long long)frames, (long long)frameCount);
        else if (end.kind == ChainEnd::emptyRun)
            snprintf(runProblem_, sizeof runProblem_, "run at frame %lld counts %d of %d",
                     (long long)frames, end.valid, end.total);
        else if (end.kind == ChainEnd::renamed)
            snprintf(runProblem_, sizeof runProblem_,
                     "run at frame %lld lies under texture %d pixel offset, overwritten by the "
                     "upload",
                     (long long)frames, end.valid);
        else
            snprintf(runProblem_, sizeof runProblem_, "run at frame %lld leaves the file",
                     (long long)frames);
        return runProblem_;
    }

    // Why no whole run sits at at: its header outside the file, an empty run, values leaving the
    // file, or bytes the upload writes into; nothing when a run is there.
    std::optional<ChainEnd> chainEndAt(Bytes file, std::int64_t at) const {
        if (!tableInside(file, at, 1, sizeof(AnimRun))) return ChainEnd{ChainEnd::outside};
        const std::uint8_t valid = file[at], total = file[at + 1];
        if (valid == 0 || total == 0) return ChainEnd{ChainEnd::emptyRun, valid, total};
        if (!tableInside(file, at + 2, valid, 2)) return ChainEnd{ChainEnd::leavesFile};
        if (const std::int32_t texture = renamedBy(file, at, at + 2 + 2 * std::int64_t(valid));
            texture >= 0)
            return ChainEnd{ChainEnd::renamed, texture};
        return std::nullopt;
    }

    // The records of the texture-supplying file; a file without a texture table has none. Each
    // upload reads its record and its pixels and palette after the uploads before it, so those
    // must lie clear of the names already written. (The records' own fields never meet another
    // record's pixel offset: the table's stride keeps them apart.)
    bool checkTextures() {
        const std::int32_t count = texHeader_->textureCount;
        usableTextures_ = texHeader_->textureOffset == 0 ? 0 : loops(count);
        std::int64_t texels = 0;
        if (!tableInside(texFile_, texHeader_->textureOffset, usableTextures_,
                         sizeof(TextureRecord)))
            return fail(texKind_, "texture table outside the file");
        for (std::int32_t i = 0; i < usableTextures_; ++i) {
            const auto* tex =
                recordAt<TextureRecord>(texFile_.data(), texHeader_->textureOffset, i);
            if (tex->width < 1 || tex->height < 1)
                return fail(texKind_, text("texture %d size %dx%d", i, tex->width, tex->height));
            const std::int64_t bytes = std::int64_t(tex->width) * tex->height + 768;
            if (!tableInside(texFile_, tex->pixelOffset, bytes, 1))
                return fail(texKind_, text("texture %d pixels and palette outside the file", i));
            if (!kept(
                    texFile_, tex->pixelOffset, bytes,
                    [&] { return text("the pixels and palette of texture %d", i); }, i))
                return false;
            // Many records may share one picture; each is still its own upload.
            texels += std::int64_t(resampledSide(tex->width)) * resampledSide(tex->height);
            if (texels > maxTextureTexels)
                return fail(texKind_, text("texture %d: texels past the budget of %lld", i,
                                           (long long)maxTextureTexels));
        }
        return true;
    }

    bool checkSkins() {
        const std::int32_t slots = texHeader_->skinSlotCount;
        const std::int32_t families = texHeader_->skinFamilyCount;
        const std::int64_t entries = std::int64_t(loops(slots)) * loops(families);
        if (!tableInside(texFile_, texHeader_->skinTableOffset, entries, sizeof(SkinTableEntry)))
            return fail(texKind_, "skin table outside the file");
        // A table of no entries may still claim rows or columns the tools would list.
        if (families > maxSkinTableSide || slots > maxSkinTableSide)
            return fail(texKind_, text("skin table of %d families and %d slots, more than %d",
                                       families, slots, maxSkinTableSide));
        if (entries == 0) return true;
        if (!kept(texFile_, texHeader_->skinTableOffset, entries * sizeof(SkinTableEntry),
                  [] { return "the skin table"; }))
            return false;
        for (std::int64_t i = 0; i < entries; ++i) {
            const std::int16_t entry =
                loadInt16(texFile_.data() + texHeader_->skinTableOffset + 2 * i);
            if (entry < 0 || entry >= usableTextures_)
                return fail(texKind_, text("skin family %lld slot %lld names texture %d of %d",
                                           (long long)(i / slots), (long long)(i % slots), entry,
                                           usableTextures_));
        }
        return true;
    }

    bool checkBodyParts() {
        const std::int32_t count = header_->bodyPartCount;
        if (!tableInside(model_.main, header_->bodyPartOffset, count, sizeof(BodyPartRecord)))
            return failMain("body part table outside the file");
        for (std::int32_t i = 0; i < count; ++i) {
            const auto* part =
                recordAt<BodyPartRecord>(model_.main.data(), header_->bodyPartOffset, i);
            if (part->subModelCount < 1 || part->bodyDivisor < 1)
                return failMain(text("body part %d has %d submodels and divisor %d", i,
                                     part->subModelCount, part->bodyDivisor));
            if (!fieldsKept(model_.main,
                            header_->bodyPartOffset + std::int64_t(i) * sizeof(BodyPartRecord),
                            bodyPartReads, [&] { return text("body part %d", i); }))
                return false;
            if (!tableInside(model_.main, part->subModelOffset, part->subModelCount,
                             sizeof(SubModelRecord)))
                return failMain(text("body part %d submodel table outside the file", i));
            // Body parts may share submodel tables, and submodels mesh tables and streams: each
            // record is checked once. A draw sends one submodel of every part, the heaviest at
            // worst; the tools list every submodel of every part with its meshes.
            std::int64_t heaviest = 0;
            for (std::int32_t j = 0; j < part->subModelCount; ++j) {
                snprintf(where_, sizeof where_, "body part %d submodel %d", i, j);
                const std::int64_t at =
                    part->subModelOffset + std::int64_t(j) * sizeof(SubModelRecord);
                const auto* sub =
                    recordAt<SubModelRecord>(model_.main.data(), part->subModelOffset, j);
                std::int64_t work = 0;
                if (const auto known = subModelWork_.find(at); known != subModelWork_.end()) {
                    work = known->second;
                } else {
                    if (!fieldsKept(model_.main, at, subModelReads, [&] { return where_; }) ||
                        !checkSubModel(*sub, work))
                        return false;
                    subModelWork_.emplace(at, work);
                }
                heaviest = std::max(heaviest, work);
                listWork_ += 1 + loops(sub->meshCount);
                if (listWork_ > maxListWork)
                    return failMain(text("%s: submodels and meshes listed past the budget of %lld",
                                         where_, (long long)maxListWork));
            }
            drawWork_ += 1 + heaviest;
            if (drawWork_ > maxDrawWork) {
                snprintf(where_, sizeof where_, "body part %d", i);
                return failDrawWork();
            }
        }
        return true;
    }

    bool failDrawWork() {
        return failMain(
            text("%s: draw work past the budget of %lld", where_, (long long)maxDrawWork));
    }

    // Bone indices (one byte each) of count elements at offset, all naming existing bones.
    bool checkBoneList(std::int32_t offset, std::int64_t count, const char* what) {
        if (!tableInside(model_.main, offset, count, 1))
            return failMain(text("%s: %s bones outside the file", where_, what));
        if (!kept(model_.main, offset, count, [&] { return text("%s %s bones", where_, what); }))
            return false;
        // The highest index first, in a loop without exits the compiler can run many bytes at a
        // time; the list is searched for the first wrong entry only when there is one.
        const std::uint8_t* bones = model_.main.data() + offset;
        std::uint8_t highest = 0;
        for (std::int64_t k = 0; k < count; ++k) highest = std::max(highest, bones[k]);
        if (highest < bones_) return true;
        for (std::int64_t k = 0; k < count; ++k) {
            const int bone = bones[k];
            if (bone >= bones_)
                return failMain(text("%s: %s %lld names bone %d of %d", where_, what, (long long)k,
                                     bone, bones_));
        }
        return true;
    }

    // The submodel's own draw work into work (see maxDrawWork).
    bool checkSubModel(const SubModelRecord& sub, std::int64_t& work) {
        if (sub.vertexCount > maxSubModelVertices)
            return failMain(text("%s: vertex count %d not in 0-%d", where_, sub.vertexCount,
                                 maxSubModelVertices));
        const std::int32_t vertices = loops(sub.vertexCount);
        if (!checkBoneList(sub.vertexBoneOffset, vertices, "vertex")) return false;
        if (!tableInside(model_.main, sub.vertexOffset, vertices, sizeof(PackedVec3)))
            return failMain(text("%s: vertices outside the file", where_));
        if (!kept(model_.main, sub.vertexOffset, vertices * std::int64_t(sizeof(PackedVec3)),
                  [&] { return text("%s vertices", where_); }))
            return false;
        if (!tableInside(model_.main, sub.meshOffset, sub.meshCount, sizeof(MeshRecord)))
            return failMain(text("%s: mesh table outside the file", where_));
        // Before walking a mesh table as long as the file allows.
        work = vertices + loops(sub.meshCount);
        if (drawWork_ + 1 + work > maxDrawWork) return failDrawWork();
        std::int64_t normals = 0;
        for (std::int32_t m = 0; m < sub.meshCount; ++m)
            normals +=
                loops(recordAt<MeshRecord>(model_.main.data(), sub.meshOffset, m)->normalCount);
        if (normals > maxSubModelNormals)
            return failMain(text("%s: %lld normals, more than %d", where_, (long long)normals,
                                 maxSubModelNormals));
        if (!checkBoneList(sub.normalBoneOffset, normals, "normal")) return false;
        if (!tableInside(model_.main, sub.normalOffset, normals, sizeof(PackedVec3)))
            return failMain(text("%s: normals outside the file", where_));
        if (!kept(model_.main, sub.normalOffset, normals * std::int64_t(sizeof(PackedVec3)),
                  [&] { return text("%s normals", where_); }))
            return false;
        work += normals;
        for (std::int32_t m = 0; m < sub.meshCount; ++m) {
            const std::int64_t at = sub.meshOffset + std::int64_t(m) * sizeof(MeshRecord);
            std::int64_t entries = 0;
            if (!fieldsKept(model_.main, at, meshReads,
                            [&] { return text("%s mesh %d", where_, m); }) ||
                !checkMesh(m, *recordAt<MeshRecord>(model_.main.data(), sub.meshOffset, m),
                           vertices, std::int32_t(normals), entries))
                return false;
            work += entries;
            if (drawWork_ + 1 + work > maxDrawWork) return failDrawWork();
        }
        return true;
    }

    // The command vertices of the mesh's stream into entries.
    bool checkMesh(std::int32_t index, const MeshRecord& mesh, std::int32_t vertices,
                   std::int32_t normals, std::int64_t& entries) {
        if (mesh.skinSlot < 0 || mesh.skinSlot >= texHeader_->skinSlotCount ||
            texHeader_->skinFamilyCount < 1)
            return failMain(text("%s: mesh %d skin slot %d outside a skin table of %d slots and "
                                 "%d families",
                                 where_, index, mesh.skinSlot, texHeader_->skinSlotCount,
                                 texHeader_->skinFamilyCount));
        auto known = streams_.find(mesh.commandOffset);
        if (known == streams_.end()) {
            StreamFacts facts;
            if (!walkStream(index, mesh.commandOffset, facts)) return false;
            known = streams_.emplace(mesh.commandOffset, facts).first;
        }
        const StreamFacts& facts = known->second;
        if (facts.entries > 0 && (facts.highestVertex >= std::uint32_t(vertices) ||
                                  facts.highestNormal >= std::uint32_t(normals)))
            return failCommand(index, mesh.commandOffset, vertices, normals);
        entries = facts.entries;
        return true;
    }

    // A command stream, walked once for all the meshes that name it: where it ends, how many
    // vertices it sends and the highest indices it names. A negative index reads as a huge
    // unsigned one, so one comparison per submodel refuses both kinds of wrong entry.
    bool walkStream(std::int32_t index, std::int64_t start, StreamFacts& facts) {
        const Bytes file = model_.main;
        std::int64_t at = start;
        for (;;) {
            if (!tableInside(file, at, 1, 2))
                return failMain(text("%s: mesh %d commands leave the file", where_, index));
            const int count = loadInt16(file.data() + at);
            at += 2;
            if (count == 0)
                return kept(file, start, at - start,
                            [&] { return text("%s mesh %d commands", where_, index); });
            const std::int64_t n = count < 0 ? -count : count;
            if (!tableInside(file, at, n, 8))
                return failMain(text("%s: mesh %d commands leave the file", where_, index));
            const std::uint8_t* entries = file.data() + at;
            std::uint32_t vertex = facts.highestVertex, normal = facts.highestNormal;
            for (std::int64_t k = 0; k < n; ++k) {
                vertex = std::max(vertex, std::uint32_t(loadInt16(entries + 8 * k)));
                normal = std::max(normal, std::uint32_t(loadInt16(entries + 8 * k + 2)));
            }
            facts.highestVertex = vertex;
            facts.highestNormal = normal;
            facts.entries += n;
            at += 8 * n;
        }
    }

    // The first entry of a stream that names a vertex or normal the submodel does not have.
    bool failCommand(std::int32_t index, std::int64_t at, std::int32_t vertices,
                     std::int32_t normals) {
        const std::uint8_t* file = model_.main.data();
        for (int count = loadInt16(file + at); count != 0; count = loadInt16(file + at)) {
            at += 2;
            for (int n = count < 0 ? -count : count; n > 0; --n, at += 8) {
                const int vertex = loadInt16(file + at);
                const int normal = loadInt16(file + at + 2);
                if (vertex < 0 || vertex >= vertices)
                    return failMain(text("%s: mesh %d command names vertex %d of %d", where_, index,
                                         vertex, vertices));
                if (normal < 0 || normal >= normals)
                    return failMain(text("%s: mesh %d command names normal %d of %d", where_, index,
                                         normal, normals));
            }
        }
        return failMain(text("%s: mesh %d command out of range", where_, index)); // not reached
    }

    const ModelBytes& model_;
    const ModelHeader* header_ = nullptr;
    std::int32_t bones_ = 0; // the bone count the loops see
    Bytes texFile_;
    ModelFileKind texKind_ = ModelFileKind::main;
    const ModelHeader* texHeader_ = nullptr;
    std::int32_t usableTextures_ = 0;
    char where_[64] = {};
    char runProblem_[128] = {};
    // Runs walked so far by the coverage checks of every channel of every sequence.
    std::int64_t animationWork_ = 0;
    // Draw work of the body parts so far (each its heaviest submodel), the submodels and meshes
    // they list, and what each distinct submodel record and command stream was found to hold.
    std::int64_t drawWork_ = 0, listWork_ = 0;
    std::unordered_map<std::int64_t, std::int64_t> subModelWork_;
    std::unordered_map<std::int64_t, StreamFacts> streams_;
    std::optional<ModelProblem> problem_;
};

} // namespace

std::optional<ModelProblem> checkMainHeader(std::span<const std::uint8_t> main) {
    if (main.size() < sizeof(ModelHeader))
        return ModelProblem{ModelFileKind::main, 0,
                            text("file too short for a header (%zu bytes)", main.size())};
    const auto* header = recordAt<ModelHeader>(main.data(), 0);
    if (header->sequenceGroupCount > maxSequenceGroups)
        return ModelProblem{ModelFileKind::main, 0,
                            text("sequence group count %d not in 0-%d", header->sequenceGroupCount,
                                 maxSequenceGroups)};
    return std::nullopt;
}

std::optional<ModelProblem> validateModel(const ModelBytes& model) {
    return Validator(model).run();
}
