// Reading a model's files and formatting mdlinfo's report.
#include "tools/mdlinfo/model_report.h"

#include "tools/text/printable_text.h"

#include "studio/keyframe_table.h"
#include "studio/math.h"
#include "studio/model_files.h"
#include "studio/model_names.h"
#include "studio/records.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace mdlinfo {

using tooltext::printableText;

namespace {

// Where the report goes: appended to a string, or straight to a stream, line by line, so a long
// report is never held whole.
struct Report {
    std::string* text = nullptr;
    std::FILE* stream = nullptr;
};

// A line is as long as it needs: an escaped name takes up to four characters per byte of its field.
[[gnu::format(printf, 2, 3)]] void line(Report& out, const char* format, ...) {
    std::string text(256, '\0');
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    text.resize(std::size_t(std::max(length, 0)));
    if (length > 256) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    if (out.stream) {
        std::fputs(text.c_str(), out.stream);
        std::fputc('\n', out.stream);
    } else {
        *out.text += text;
        *out.text += '\n';
    }
}

// Long tables are listed in part: their first listedRows rows, then how many more there are.
constexpr int listedRows = 256;
constexpr int listedSubModels = 32; // per body part
constexpr int listedSkinSlots = 32;

int listed(std::int32_t count) {
    return std::clamp<std::int32_t>(count, 0, listedRows);
}

void moreRows(Report& out, const char* indent, std::int32_t count, const char* what) {
    if (count > listedRows) line(out, "%s... %d more %s", indent, count - listedRows, what);
}

// A name field of a record, as printed: the text up to its first zero, or the whole field, with
// the bytes a terminal would act on escaped (printable_text.h).
template <std::size_t N> std::string name(const char (&field)[N]) {
    return printableText(std::string_view(field, strnlen(field, N)));
}

FileRead readFile(const std::string& role, const std::string& path) {
    FileRead f{role, path, false, {}, {}};
    FileBuffer buffer;
    if (auto problem = readFileBytes(path, buffer)) {
        f.problem = std::move(*problem);
        return f;
    }
    f.bytes.assign(buffer.bytes.get(), buffer.bytes.get() + buffer.size);
    f.found = true;
    return f;
}

// The lowest six bits select the names in order, joined by plus signs: 9 has bits 0 and 3 set and
// gives "move x+turn x". The wrap flag is tested apart from them, so it adds a suffix and never a
// name.
std::string controlKindText(std::int32_t kind) {
    static const char* const names[] = {"move x", "move y", "move z", "turn x", "turn y", "turn z"};
    std::string text;
    for (int bit = 0; bit < 6; ++bit) {
        if (!(kind & (1 << bit))) continue;
        if (!text.empty()) text += '+';
        text += names[bit];
    }
    if (text.empty()) text = "none";
    if (kind & controlWraps) text += ", wraps";
    return text;
}

void describeBones(Report& out, const std::uint8_t* file, const ModelHeader& h) {
    line(out, "bones (%d):", h.boneCount);
    // Children listed under their parent: walk the tree depth first from every root. A negative
    // count, like the renderer's loops, means no bones.
    const int count = std::max<int>(h.boneCount, 0);
    std::vector<std::vector<int>> children(static_cast<std::size_t>(count));
    std::vector<int> roots;
    for (int b = 0; b < count; ++b) {
        const int parent = recordAt<BoneRecord>(file, h.boneOffset, b)->parentBone;
        if (parent < 0)
            roots.push_back(b);
        else
            children[std::size_t(parent)].push_back(b);
    }
    std::vector<std::pair<int, int>> stack; // bone, depth
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, 0});
    while (!stack.empty()) {
        const auto [b, d] = stack.back();
        stack.pop_back();
        const BoneRecord& bone = *recordAt<BoneRecord>(file, h.boneOffset, b);
        line(out, "  %*s%3d %s", d * 2, "", b, name(bone.name).c_str());
        const auto& kids = children[std::size_t(b)];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, d + 1});
    }
}

void describeControllers(Report& out, const std::uint8_t* file, const ModelHeader& h) {
    line(out, "controllers (%d):", h.boneControllerCount);
    for (int i = 0; i < h.boneControllerCount; ++i) {
        const auto& c = *recordAt<BoneControllerRecord>(file, h.boneControllerOffset, i);
        const std::string bone = c.bone >= 0 && c.bone < h.boneCount
                                     ? name(recordAt<BoneRecord>(file, h.boneOffset, c.bone)->name)
                                     : "?";
        const std::string input =
            c.inputSlot == mouthInputSlot ? "mouth" : "slot " + std::to_string(c.inputSlot);
        line(out, "  %d  %-12s %-16s %7g .. %-7g %s", i, bone.c_str(),
             controlKindText(c.controlKind).c_str(), double(c.rangeStart), double(c.rangeEnd),
             input.c_str());
    }
}

void describeSequences(Report& out, const std::uint8_t* file, const ModelHeader& h) {
    line(out, "sequences (%d):", h.sequenceCount);
    line(out, "  %3s %-16s %5s %6s %6s %5s", "#", "name", "fps", "frames", "blends", "group");
    for (int s = 0; s < listed(h.sequenceCount); ++s) {
        const SequenceRecord& q = *recordAt<SequenceRecord>(file, h.sequenceOffset, s);
        std::string blend;
        for (int k = 0; k < 2 && q.blendCount > 1; ++k)
            if (q.blendKind[k] != 0)
                blend += "  [" + controlKindText(q.blendKind[k]) + " " +
                         std::to_string(int(q.blendStart[k])) + ".." +
                         std::to_string(int(q.blendEnd[k])) + "]";
        line(out, "  %3d %-16s %5g %6d %6d %5d%s", s, name(q.name).c_str(),
             double(q.framesPerSecond), q.frameCount, q.blendCount, q.groupIndex, blend.c_str());
    }
    moreRows(out, "  ", h.sequenceCount, "sequences");
}

void describeBodyParts(Report& out, const std::uint8_t* file, const ModelHeader& h) {
    line(out, "body parts (%d):", h.bodyPartCount);
    for (int p = 0; p < listed(h.bodyPartCount); ++p) {
        const BodyPartRecord& part = *recordAt<BodyPartRecord>(file, h.bodyPartOffset, p);
        line(out, "  %d %s (body divisor %d, %d submodel%s)", p, name(part.name).c_str(),
             part.bodyDivisor, part.subModelCount, part.subModelCount == 1 ? "" : "s");
        const int subModels = std::clamp<std::int32_t>(part.subModelCount, 0, listedSubModels);
        for (int m = 0; m < subModels; ++m) {
            const SubModelRecord& sub = *recordAt<SubModelRecord>(file, part.subModelOffset, m);
            int normals = 0;
            for (int k = 0; k < sub.meshCount; ++k)
                normals +=
                    std::max<int>(recordAt<MeshRecord>(file, sub.meshOffset, k)->normalCount, 0);
            line(out, "      %d %-28s %5d vertices %5d normals %3d mesh%s", m,
                 name(sub.name).c_str(), sub.vertexCount, normals, sub.meshCount,
                 sub.meshCount == 1 ? "" : "es");
        }
        if (part.subModelCount > subModels)
            line(out, "      ... %d more submodels", part.subModelCount - subModels);
    }
    moreRows(out, "  ", h.bodyPartCount, "body parts");
}

void describeTextures(Report& out, const std::uint8_t* file, const ModelHeader& h,
                      const std::string& where) {
    line(out, "textures (%d, in %s):", h.textureCount, where.c_str());
    // A file without a texture table (offset 0) holds none, whatever its count says.
    const int textures = h.textureOffset == 0 ? 0 : h.textureCount;
    for (int t = 0; t < listed(textures); ++t) {
        const TextureRecord& tex = *recordAt<TextureRecord>(file, h.textureOffset, t);
        std::string flags;
        if (tex.textureFlags & textureFlatShade) flags += " flat-shaded";
        if (tex.textureFlags & textureChrome) flags += " chrome";
        std::string size = std::to_string(tex.width) + " x " + std::to_string(tex.height);
        line(out, "  %2d %-24s %s%*s", t, name(tex.name).c_str(), size.c_str(),
             flags.empty() ? 0 : int(12 - size.size() + flags.size()), flags.c_str());
    }
    moreRows(out, "  ", textures, "textures");
    line(out, "skin families (%d, %d slots each):", h.skinFamilyCount, h.skinSlotCount);
    const int slots = std::clamp<std::int32_t>(h.skinSlotCount, 0, listedSkinSlots);
    for (int r = 0; r < listed(h.skinFamilyCount); ++r) {
        std::string row;
        for (int s = 0; s < slots; ++s) {
            row += ' ';
            row += std::to_string(
                loadInt16(file + h.skinTableOffset + 2 * (std::size_t(r) * h.skinSlotCount + s)));
        }
        if (h.skinSlotCount > slots)
            row += " ... " + std::to_string(h.skinSlotCount - slots) + " more";
        line(out, "  %d:%s", r, row.c_str());
    }
    moreRows(out, "  ", h.skinFamilyCount, "skin families");
}

// The memory the loader spends on converting the keyframes once (keyframe_table.h).
void describeKeyframeTable(Report& out, const std::uint8_t* file) {
    const std::uint64_t bytes = KeyframeTable::bytesNeeded(file);
    if (bytes <= keyframeTableLimit)
        line(out, "keyframe table: %llu bytes, converted at load", (unsigned long long)bytes);
    else
        line(out, "keyframe table: none, it would pass %zu MiB; posed from the files at each draw",
             keyframeTableLimit >> 20);
}

} // namespace

// Sorts the files by role into the form the validator takes. It copies the contents at each call,
// and a file that was not found contributes empty bytes.
ModelBytes ModelRead::bytes() const {
    ModelBytes b;
    for (const FileRead& f : files) {
        if (f.role == "main")
            b.main = f.bytes;
        else if (f.role == "textures")
            b.texture = f.bytes;
        else if (f.role.rfind("group ", 0) == 0) {
            // The number follows the six characters of "group ". The range test keeps it inside
            // the groups array, and text that is no number gives 0 and is dropped.
            const int n = std::atoi(f.role.c_str() + 6);
            if (n > 0 && n < maxSequenceGroups) b.groups[std::size_t(n)] = f.bytes;
        }
    }
    return b;
}

ModelRead readModelFiles(const std::string& mainPath) {
    ModelRead m;
    m.mainPath = mainPath;
    m.files.push_back(readFile("main", mainPath));
    if (!m.files.back().found) {
        m.unreadable = m.files.back().problem;
        return m;
    }
    // Companion files are looked for only when the header can say which ones exist.
    if (checkMainHeader(m.files.back().bytes)) return m;
    const ModelHeader& h = *recordAt<ModelHeader>(m.files.front().bytes.data(), 0);
    // The files together are bounded as the loader bounds them: past the bound nothing more is
    // read.
    std::int64_t total = std::int64_t(m.files.front().bytes.size());
    const auto readCompanion = [&](const std::string& role, const std::string& path) {
        m.files.push_back(readFile(role, path));
        FileRead& f = m.files.back();
        if (!f.found && !m.unreadable) m.unreadable = f.problem;
        total += std::int64_t(f.bytes.size());
        const auto tooLarge = modelSetTooLarge(total, f.path);
        if (tooLarge) {
            f.bytes = {};
            f.found = false;
            f.problem = *tooLarge;
            if (!m.unreadable) m.unreadable = tooLarge;
        }
        return !tooLarge;
    };
    if (h.textureCount == 0 &&
        !readCompanion("textures", existingCompanion(textureFileName(mainPath))))
        return m;
    const int groups = h.sequenceGroupCount;
    for (int n = 1; n < groups; ++n)
        if (!readCompanion("group " + std::to_string(n),
                           existingCompanion(groupFileName(mainPath, n))))
            break;
    return m;
}

namespace {

void describeFiles(Report& out, const ModelRead& model) {
    line(out, "files:");
    for (const FileRead& f : model.files) {
        const std::string path = printableText(f.path);
        if (f.found)
            line(out, "  %-9s %-32s %9zu bytes", f.role.c_str(), path.c_str(), f.bytes.size());
        else
            line(out, "  %-9s %-32s %9s", f.role.c_str(), path.c_str(),
                 f.problem.rfind("unable to open", 0) == 0 ? "missing" : "unreadable");
    }
}

// The extent of body 0's vertices in the rest pose (every bone at its default values), in the
// model's axes: z up, x forward.
void describeRestSize(Report& out, const std::uint8_t* file, const ModelHeader& h) {
    std::vector<Mat3x4> rest(std::size_t(std::max(h.boneCount, 0)));
    for (int b = 0; b < h.boneCount; ++b) {
        const BoneRecord& bone = *recordAt<BoneRecord>(file, h.boneOffset, b);
        Quat q;
        anglesToQuat({bone.defaultValue[3], bone.defaultValue[4], bone.defaultValue[5]}, q);
        Mat3x4 local;
        quatToMatrix(q, local);
        for (int i = 0; i < 3; ++i) local.m[i][3] = bone.defaultValue[i];
        if (bone.parentBone >= 0)
            concatTransforms(rest[std::size_t(bone.parentBone)], local, rest[std::size_t(b)]);
        else
            rest[std::size_t(b)] = local;
    }
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int p = 0; p < h.bodyPartCount; ++p) {
        const BodyPartRecord& part = *recordAt<BodyPartRecord>(file, h.bodyPartOffset, p);
        if (part.subModelCount < 1) continue;
        const SubModelRecord& sub = *recordAt<SubModelRecord>(file, part.subModelOffset, 0);
        for (int v = 0; v < sub.vertexCount; ++v) {
            const PackedVec3& at = *recordAt<PackedVec3>(file, sub.vertexOffset, v);
            Vec3 posed;
            transformPoint({at.x, at.y, at.z}, rest[file[sub.vertexBoneOffset + v]], posed);
            const float c[3] = {posed.x, posed.y, posed.z};
            for (int i = 0; i < 3; ++i)
                low[i] = std::min(low[i], c[i]), high[i] = std::max(high[i], c[i]);
        }
    }
    if (!(low[0] <= high[0])) return line(out, "size at rest: no vertices");
    line(out,
         "size at rest: %.1f tall (z %.1f to %.1f), %.1f deep (x %.1f to %.1f), %.1f wide (y %.1f "
         "to %.1f)",
         double(high[2] - low[2]), double(low[2]), double(high[2]), double(high[0] - low[0]),
         double(low[0]), double(high[0]), double(high[1] - low[1]), double(low[1]),
         double(high[1]));
}

void describeModel(Report& out, const ModelRead& model) {
    const ModelBytes bytes = model.bytes();
    const std::uint8_t* file = bytes.main.data();
    const ModelHeader& h = *recordAt<ModelHeader>(file, 0);
    line(out, "model: %s", name(h.name).c_str());
    describeRestSize(out, file, h);
    describeBones(out, file, h);
    describeControllers(out, file, h);
    describeSequences(out, file, h);
    describeKeyframeTable(out, file);
    describeBodyParts(out, file, h);
    if (h.textureCount == 0)
        describeTextures(out, bytes.texture.data(), *recordAt<ModelHeader>(bytes.texture.data(), 0),
                         "the texture file");
    else
        describeTextures(out, file, h, "the main file");
}

} // namespace

std::string describeFiles(const ModelRead& model) {
    std::string text;
    Report out{&text, nullptr};
    describeFiles(out, model);
    return text;
}

void writeFiles(const ModelRead& model, std::FILE* stream) {
    Report out{nullptr, stream};
    describeFiles(out, model);
}

std::optional<std::string> modelProblem(const ModelRead& model) {
    if (model.unreadable) return model.unreadable;
    if (auto problem = validateModel(model.bytes()))
        return describeModelProblem(model.mainPath, *problem);
    return std::nullopt;
}

std::string describeModel(const ModelRead& model) {
    std::string text;
    Report out{&text, nullptr};
    describeModel(out, model);
    return text;
}

void writeModel(const ModelRead& model, std::FILE* stream) {
    Report out{nullptr, stream};
    describeModel(out, model);
}

} // namespace mdlinfo
