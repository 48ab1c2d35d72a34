// Encoding, checking and writing an imported model.
#include "tools/mdlconvert/model_output.h"

#include "studio/model_files.h"
#include "studio/model_names.h"
#include "studio/records.h"
#include "tools/text/printable_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace mdlconvert {

namespace {

// Writes the bytes under a temporary name beside path; the name, or throws OutputError.
std::string writeTemporary(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) {
        out.close();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw OutputError(path + ": unable to write");
    }
    return temporary;
}

// Positions (vertices, bone offsets and their reach over the stored values, controller ranges) in
// the model's units, and angles in radians, within these bounds: far past any character, and
// small enough that posing 128 bones deep stays finite.
constexpr double maxCoordinate = 1e6;
constexpr double maxAngle = 1e4;

std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Every number the model would store finite and within the bounds; else the first that is not.
void checkValues(const mdl::ModelDesc& model) {
    const auto check = [](double v, double bound, const std::string& what) {
        if (!(std::fabs(v) <= bound))
            throw ConvertError("values past what the model stores: " + what + " would be " +
                               shortNumber(v) +
                               " (the file's transforms or inverse bind matrices are out of "
                               "range)");
    };
    for (std::size_t b = 0; b < model.bones.size(); ++b) {
        const mdl::BoneDesc& bone = model.bones[b];
        const std::string what = "bone " + std::to_string(b) + " \"" + bone.name + "\"";
        for (std::size_t c = 0; c < 6; ++c) {
            const double bound = c < 3 ? maxCoordinate : maxAngle;
            check(bone.defaultValue[c], bound, what + "'s rest value");
            check(bone.valueScale[c], bound, what + "'s value scale");
            if (c < 3) // a position's farthest stored value
                check(std::fabs(bone.defaultValue[c]) + 32767.0 * std::fabs(bone.valueScale[c]),
                      bound, what + "'s reach");
        }
    }
    for (std::size_t i = 0; i < model.controllers.size(); ++i) {
        const std::string what = "controller " + std::to_string(i) + "'s range";
        check(model.controllers[i].rangeStart, maxCoordinate, what);
        check(model.controllers[i].rangeEnd, maxCoordinate, what);
    }
    for (const mdl::BodyPartDesc& part : model.bodyParts)
        for (const mdl::SubModelDesc& sub : part.subModels) {
            const std::string what = "a vertex of \"" + sub.name + "\"";
            for (const mdl::Point& p : sub.vertices)
                for (const float v : {p.x, p.y, p.z}) check(v, maxCoordinate, what);
            for (const mdl::MeshDesc& mesh : sub.meshes)
                for (const mdl::Point& n : mesh.normals)
                    for (const float v : {n.x, n.y, n.z})
                        check(v, 1.01, "a normal of \"" + sub.name + "\"");
        }
    for (const mdl::SequenceDesc& seq : model.sequences) {
        check(seq.framesPerSecond, 1e4, "sequence \"" + seq.name + "\"'s rate");
        for (int i = 0; i < 2; ++i) {
            check(seq.blendStart[std::size_t(i)], maxCoordinate, "a blend range");
            check(seq.blendEnd[std::size_t(i)], maxCoordinate, "a blend range");
        }
    }
}

// The largest distance, in the sequence's block as the writer lays it out (every blend set's
// records, then each channel's runs in record order), from a record to its channel's runs.
std::size_t largestRunOffset(const mdl::SequenceDesc& seq, std::size_t bones) {
    const std::size_t record = sizeof(BoneAnimRecord);
    std::size_t at = seq.blends.size() * bones * record, largest = 0;
    for (std::size_t b = 0; b < seq.blends.size(); ++b)
        for (std::size_t bone = 0; bone < bones && bone < seq.blends[b].size(); ++bone)
            for (const mdl::ChannelFrames& frames : seq.blends[b][bone]) {
                if (frames.empty()) continue;
                largest = std::max(largest, at - (b * bones + bone) * record);
                at += mdl::encodeChannel(frames).size();
            }
    return largest;
}

// The sequence at `frames` frames over the same time: each stored channel's values at the new
// frames' times, between the two stored frames around each as the games interpolate them.
mdl::SequenceDesc resampled(const mdl::SequenceDesc& seq, int frames) {
    mdl::SequenceDesc out = seq;
    const double step = double(seq.frameCount - 1) / double(frames - 1);
    out.frameCount = frames;
    out.framesPerSecond = float(seq.framesPerSecond / step);
    for (mdl::BlendSet& set : out.blends)
        for (auto& channels : set)
            for (mdl::ChannelFrames& values : channels) {
                if (values.empty()) continue;
                mdl::ChannelFrames fewer(static_cast<std::size_t>(frames));
                for (int k = 0; k < frames; ++k) {
                    const double t = std::min(k * step, double(values.size() - 1));
                    const std::size_t i = std::size_t(t);
                    const std::size_t j = std::min(i + 1, values.size() - 1);
                    const double v = values[i] + (values[j] - values[i]) * (t - double(i));
                    fewer[std::size_t(k)] = std::int16_t(std::lround(v));
                }
                values = std::move(fewer);
            }
    return out;
}

std::string rate(double fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", fps);
    return text;
}

} // namespace

void fitSequenceBlocks(ImportResult& result) {
    constexpr std::size_t reach = 0xFFFF; // a record's uint16 offset
    mdl::ModelDesc& model = result.model;
    const std::size_t bones = model.bones.size();
    for (mdl::SequenceDesc& seq : model.sequences) {
        const std::size_t largest = largestRunOffset(seq, bones);
        if (largest <= reach || seq.frameCount < 3) continue;
        // Fewer frames in proportion, then a tenth fewer at a time until the runs fit.
        int frames = std::max(
            2, int(double(seq.frameCount - 1) * double(reach) / double(largest) * 0.95) + 1);
        mdl::SequenceDesc fitted = resampled(seq, frames);
        while (frames > 2 && largestRunOffset(fitted, bones) > reach) {
            frames = std::max(2, int(double(frames - 1) * 0.9) + 1);
            fitted = resampled(seq, frames);
        }
        if (largestRunOffset(fitted, bones) > reach) continue; // the writer's line says why
        const std::string change =
            "animation \"" + seq.name + "\" resampled from " + rate(seq.framesPerSecond) + " to " +
            rate(fitted.framesPerSecond) + " frames per second (" + std::to_string(seq.frameCount) +
            " to " + std::to_string(frames) + " frames) to fit the format's 16-bit run offsets";
        // One animation in several slots is said once.
        auto& changes = result.report.changes;
        if (std::find(changes.begin(), changes.end(), change) == changes.end())
            changes.push_back(change);
        seq = std::move(fitted);
    }
}

mdl::ModelFiles encodeImportedModel(const mdl::ModelDesc& model) {
    checkValues(model);
    mdl::ModelFiles files;
    try {
        files = mdl::writeModel(model);
    } catch (const std::runtime_error& e) {
        throw ConvertError(std::string("the model cannot be written: ") + e.what());
    }
    ModelInstance check;
    if (const auto problem = loadModelFromBytes(check, files.main, files.texture, files.groups,
                                                nameTexturesWithoutGl))
        throw ConvertError("the model would not load: " + problem->reason);
    return files;
}

void writeImportedModel(const mdl::ModelDesc& model, const std::string& mainPath) {
    const mdl::ModelFiles files = encodeImportedModel(model);
    // Every file under a temporary name first, then all renamed: a file that cannot be written
    // leaves none of the model behind (nor a main file naming a texture file that is missing).
    std::vector<std::pair<std::string, const std::vector<std::uint8_t>*>> outputs{
        {mainPath, &files.main}};
    if (model.texturesInSeparateFile)
        outputs.emplace_back(textureFileName(mainPath), &files.texture);
    for (std::size_t g = 1; g < files.groups.size(); ++g)
        outputs.emplace_back(groupFileName(mainPath, int(g)), &files.groups[g]);
    std::vector<std::string> written;
    const auto removeWritten = [&] {
        std::error_code ignored;
        for (const std::string& t : written) std::filesystem::remove(t, ignored);
    };
    try {
        for (const auto& [path, bytes] : outputs) written.push_back(writeTemporary(path, *bytes));
    } catch (...) {
        removeWritten();
        throw;
    }
    // Nothing renamed while any target cannot take a file; the main file last of all.
    for (const auto& [path, bytes] : outputs) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            removeWritten();
            throw OutputError(path + ": unable to write (a folder of that name is in the way)");
        }
    }
    for (std::size_t k = 1; k <= outputs.size(); ++k) {
        const std::size_t i = k % outputs.size(); // the others, then the main file (0)
        std::error_code error;
        std::filesystem::rename(written[i], outputs[i].first, error);
        if (error) {
            removeWritten();
            throw OutputError(outputs[i].first + ": unable to write (" + error.message() + ")");
        }
    }
}

// Each line escaped on its own: the slot and change lines quote the file's names.
std::string describeImport(const ImportResult& result, const std::string& mainPath) {
    using tooltext::printableText;
    const ImportReport& r = result.report;
    std::string text =
        printableText(mainPath) + ": " + std::to_string(r.joints) + " bones" +
        (r.blendBones > 0 ? " and " + std::to_string(r.blendBones) + " blend bones" : "") + ", " +
        std::to_string(result.model.bodyParts.size()) + " body parts, " +
        std::to_string(r.vertices) + " vertices (" + std::to_string(r.spreadVertices) +
        " weighted to several joints" +
        (r.spreadVertices > 0 ? ": " + std::to_string(r.blendVertices) +
                                    " on blend bones, the others on their heaviest"
                              : "") +
        "), " + std::to_string(r.sequences) + " sequences from " + std::to_string(r.animations) +
        " animations, " + std::to_string(r.textures) + " textures";
    for (const std::string& line : r.slots) text += "\n" + printableText(line);
    if (!r.changes.empty()) {
        text += "\nchanged: ";
        for (std::size_t i = 0; i < r.changes.size(); ++i)
            text += (i ? "; " : "") + printableText(r.changes[i]);
    }
    return text;
}

} // namespace mdlconvert
