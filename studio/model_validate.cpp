// The model check: walks every table, index and stream the renderer will follow, in the order a
// reader would, and stops at the first problem. Offsets and sizes are combined in 64-bit arithmetic
// so no sum of int32 fields can wrap around into the file.
#include "studio/model_validate.h"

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

// The byte ranges of a record that the loader, the instance, the pose and the draw read; the other
// bytes of a record (names and fields nobody uses) may hold anything.
struct FieldSpan {
    std::int64_t begin, end;
};
#define QRV_FIELDS(Record, first, last)                                                            \
    FieldSpan {                                                                                    \
        offsetof(Record, first), offsetof(Record, last) + sizeof(Record::last)                     \
    }
constexpr FieldSpan mainHeaderReads[] = {QRV_FIELDS(ModelHeader, boneCount, boneControllerOffset),
                                         QRV_FIELDS(ModelHeader, sequenceCount, textureOffset),
                                         QRV_FIELDS(ModelHeader, skinSlotCount, bodyPartOffset)};
constexpr FieldSpan textureHeaderReads[] = {
    QRV_FIELDS(ModelHeader, textureCount, textureOffset),
    QRV_FIELDS(ModelHeader, skinSlotCount, skinTableOffset)};
constexpr FieldSpan controllerReads[] = {QRV_FIELDS(BoneControllerRecord, controlKind, rangeEnd),
                                         QRV_FIELDS(BoneControllerRecord, inputSlot, inputSlot)};
constexpr FieldSpan boneReads[] = {QRV_FIELDS(BoneRecord, parentBone, parentBone),
                                   QRV_FIELDS(BoneRecord, controllerIndex, valueScale)};
constexpr FieldSpan sequenceReads[] = {QRV_FIELDS(SequenceRecord, framesPerSecond, framesPerSecond),
                                       QRV_FIELDS(SequenceRecord, frameCount, frameCount),
                                       QRV_FIELDS(SequenceRecord, motionFlags, motionBone),
                                       QRV_FIELDS(SequenceRecord, blendCount, blendEnd),
                                       QRV_FIELDS(SequenceRecord, groupIndex, groupIndex)};
constexpr FieldSpan groupReads[] = {
    QRV_FIELDS(SequenceGroupRecord, groupDataOffset, groupDataOffset)};
constexpr FieldSpan bodyPartReads[] = {QRV_FIELDS(BodyPartRecord, subModelCount, subModelOffset)};
constexpr FieldSpan subModelReads[] = {QRV_FIELDS(SubModelRecord, meshCount, vertexOffset),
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
        directSteps_ = std::int64_t(model_.main.size());
        for (const Bytes group : model_.groups) directSteps_ += std::int64_t(group.size());
        // The textures first: where the upload writes depends on their table alone, and every
        // later check makes sure nothing read after the upload lies there.
        if (checkTextures() && checkHeaders() && checkControllers() && checkBones() &&
            checkSequences() && checkSkins() && checkBodyParts())
            return std::nullopt;
        return problem_;
    }

  private:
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
                    const char* broken = checkRuns(seq.groupIndex, file,
                                                   record + anim->offset[channel], seq.frameCount);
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

    // Whether a channel's runs cover frameCount frames; the reason when they do not.
    const char* checkRuns(int fileIndex, Bytes file, std::int64_t at, std::int64_t frameCount) {
        if (walkCovers(file, at, frameCount)) return nullptr;
        const RunCoverage c = coverageFrom(fileIndex, file, at);
        if (c.frames >= frameCount) return nullptr;
        const ChainEnd& end = chainEnds_[c.end];
        if (end.kind == ChainEnd::outside)
            snprintf(runProblem_, sizeof runProblem_, "runs stop at frame %lld of %lld",
                     (long long)c.frames, (long long)frameCount);
        else if (end.kind == ChainEnd::emptyRun)
            snprintf(runProblem_, sizeof runProblem_, "run at frame %lld counts %d of %d",
                     (long long)c.frames, end.valid, end.total);
        else if (end.kind == ChainEnd::renamed)
            snprintf(runProblem_, sizeof runProblem_,
                     "run at frame %lld lies under texture %d pixel offset, overwritten by the "
                     "upload",
                     (long long)c.frames, end.valid);
        else
            snprintf(runProblem_, sizeof runProblem_, "run at frame %lld leaves the file",
                     (long long)c.frames);
        return runProblem_;
    }

    // Runs form chains: each run's successor lies right after its values, so a stream is a walk
    // along a chain until a run is empty or leaves the file. Every channel of every blend set of
    // every sequence may point into the same long chain (our writer lays the streams one after
    // another, and a hostile file can aim all of them at one stream), so walking each channel
    // afresh would cost the product of their numbers. Instead the frames a chain covers from each
    // run it passes are kept per file, and each run of a file is walked at most once. A run the
    // upload would write into ends a chain too, so the frames before it are all a channel may use.
    struct ChainEnd {
        enum Kind { outside, emptyRun, leavesFile, renamed } kind;
        int valid = 0, total = 0; // renamed: valid is the texture whose name lands in the run
    };
    struct RunCoverage {
        std::int64_t frames = 0; // frames the runs from here cover before the chain ends
        std::size_t end = 0;     // index into chainEnds_
    };

    // The quick answer for the usual channel, which owns a short stream: walk its runs only until
    // they cover the frames, with no memory kept. Frames only add up along a chain, so a walk that
    // gets there gives the same verdict as the whole chain's coverage; anything else (a chain that
    // ends short, or a file that has used up the step budget by aiming many channels at long
    // chains) is left to coverageFrom, which gives the verdict and the reason.
    bool walkCovers(Bytes file, std::int64_t at, std::int64_t frameCount) {
        std::int64_t frames = 0;
        while (directSteps_ > 0) {
            --directSteps_;
            if (chainEndAt(file, at)) return false;
            const std::uint8_t valid = file[at], total = file[at + 1];
            frames += total;
            if (frames >= frameCount) return true;
            at += 2 + 2 * std::int64_t(valid);
        }
        return false;
    }

    RunCoverage coverageFrom(int fileIndex, Bytes file, std::int64_t at) {
        auto& known = runCoverage_[fileIndex];
        std::vector<std::pair<std::int64_t, int>> path; // runs walked now: position, totalCount
        RunCoverage tail;
        for (;;) {
            if (const auto it = known.find(at); it != known.end()) {
                tail = it->second;
                break;
            }
            if (const auto end = chainEndAt(file, at)) {
                tail = {0, addEnd(*end)};
                break;
            }
            const std::uint8_t valid = file[at], total = file[at + 1];
            path.emplace_back(at, total);
            at += 2 + 2 * std::int64_t(valid); // always forward, so a chain cannot loop
        }
        for (auto run = path.rbegin(); run != path.rend(); ++run) {
            tail.frames += run->second;
            known.emplace(run->first, tail);
        }
        return tail;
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

    std::size_t addEnd(ChainEnd end) {
        chainEnds_.push_back(end);
        return chainEnds_.size() - 1;
    }

    // The records of the texture-supplying file; a file without a texture table has none. Each
    // upload reads its record and its pixels and palette after the uploads before it, so those
    // must lie clear of the names already written. (The records' own fields never meet another
    // record's pixel offset: the table's stride keeps them apart.)
    bool checkTextures() {
        const std::int32_t count = texHeader_->textureCount;
        usableTextures_ = texHeader_->textureOffset == 0 ? 0 : loops(count);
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
        }
        return true;
    }

    bool checkSkins() {
        const std::int32_t slots = texHeader_->skinSlotCount;
        const std::int32_t families = texHeader_->skinFamilyCount;
        const std::int64_t entries = std::int64_t(loops(slots)) * loops(families);
        if (entries == 0) return true;
        if (!tableInside(texFile_, texHeader_->skinTableOffset, entries, sizeof(SkinTableEntry)))
            return fail(texKind_, "skin table outside the file");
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
            for (std::int32_t j = 0; j < part->subModelCount; ++j) {
                snprintf(where_, sizeof where_, "body part %d submodel %d", i, j);
                const std::int64_t at =
                    part->subModelOffset + std::int64_t(j) * sizeof(SubModelRecord);
                if (!fieldsKept(model_.main, at, subModelReads, [&] { return where_; }) ||
                    !checkSubModel(
                        *recordAt<SubModelRecord>(model_.main.data(), part->subModelOffset, j)))
                    return false;
            }
        }
        return true;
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

    bool checkSubModel(const SubModelRecord& sub) {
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
        for (std::int32_t m = 0; m < sub.meshCount; ++m) {
            const std::int64_t at = sub.meshOffset + std::int64_t(m) * sizeof(MeshRecord);
            if (!fieldsKept(model_.main, at, meshReads,
                            [&] { return text("%s mesh %d", where_, m); }) ||
                !checkMesh(m, *recordAt<MeshRecord>(model_.main.data(), sub.meshOffset, m),
                           vertices, std::int32_t(normals)))
                return false;
        }
        return true;
    }

    bool checkMesh(std::int32_t index, const MeshRecord& mesh, std::int32_t vertices,
                   std::int32_t normals) {
        if (mesh.skinSlot < 0 || mesh.skinSlot >= texHeader_->skinSlotCount ||
            texHeader_->skinFamilyCount < 1)
            return failMain(text("%s: mesh %d skin slot %d outside a skin table of %d slots and "
                                 "%d families",
                                 where_, index, mesh.skinSlot, texHeader_->skinSlotCount,
                                 texHeader_->skinFamilyCount));
        const Bytes file = model_.main;
        const std::int64_t start = mesh.commandOffset;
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
            // A whole strip or fan is checked without a branch per entry (a negative index turns
            // into a huge unsigned one); the first wrong entry is looked for only when there is
            // one.
            const std::uint8_t* entries = file.data() + at;
            bool wrong = false;
            for (std::int64_t k = 0; k < n; ++k) {
                wrong |= std::uint32_t(loadInt16(entries + 8 * k)) >= std::uint32_t(vertices);
                wrong |= std::uint32_t(loadInt16(entries + 8 * k + 2)) >= std::uint32_t(normals);
            }
            if (wrong) return failCommand(index, entries, n, vertices, normals);
            at += 8 * n;
        }
    }

    bool failCommand(std::int32_t index, const std::uint8_t* entries, std::int64_t n,
                     std::int32_t vertices, std::int32_t normals) {
        for (std::int64_t k = 0; k < n; ++k) {
            const int vertex = loadInt16(entries + 8 * k);
            const int normal = loadInt16(entries + 8 * k + 2);
            if (vertex < 0 || vertex >= vertices)
                return failMain(text("%s: mesh %d command names vertex %d of %d", where_, index,
                                     vertex, vertices));
            if (normal < 0 || normal >= normals)
                return failMain(text("%s: mesh %d command names normal %d of %d", where_, index,
                                     normal, normals));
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
    // Per file (0 the main file, n group file n): frames covered from each run position walked.
    std::array<std::unordered_map<std::int64_t, RunCoverage>, maxSequenceGroups> runCoverage_;
    std::vector<ChainEnd> chainEnds_;
    // Runs walkCovers may still step over: one per byte of the files holding animation, more than
    // a model whose channels each walk their own stream ever needs (every run is at least 4
    // bytes), and a bound that keeps the quick walks linear in the files' size on hostile input.
    std::int64_t directSteps_ = 0;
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
