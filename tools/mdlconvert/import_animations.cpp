// Animations: every node a bone depends on posed at each frame, the bones' rigid frames read
// from the globals, channel values quantised with one scale per channel for all sequences.
#include "tools/mdlconvert/import_animations.h"

#include "tools/mdlconvert/import_accessors.h"
#include "tools/mdlconvert/import_extras.h"
#include "tools/mdlconvert/rotation_angles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mdlconvert::importing {

std::vector<double> sampleTrack(const Track& t, double time) {
    const int c = t.components;
    const std::size_t keys = t.times.size();
    const auto value = [&](std::size_t k, int which) {
        // which: 0 in-tangent, 1 value, 2 out-tangent (cubic); linear and step keys hold values
        // only.
        const std::size_t base =
            t.mode == 2 ? (k * 3 + std::size_t(which)) * std::size_t(c) : k * std::size_t(c);
        return std::vector<double>(t.values.begin() + long(base),
                                   t.values.begin() + long(base) + c);
    };
    if (time <= t.times.front()) return value(0, 1);
    if (time >= t.times.back()) return value(keys - 1, 1);
    const std::size_t k1 =
        std::size_t(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin());
    const std::size_t k0 = k1 - 1;
    const double span = t.times[k1] - t.times[k0];
    const double s = span > 0 ? (time - t.times[k0]) / span : 0;
    if (t.mode == 1) return value(k0, 1);
    std::vector<double> a = value(k0, 1), b = value(k1, 1), out(static_cast<std::size_t>(c));
    if (t.mode == 2) {
        const std::vector<double> m0 = value(k0, 2), m1 = value(k1, 0);
        const double s2 = s * s, s3 = s2 * s;
        for (int i = 0; i < c; ++i)
            out[std::size_t(i)] = (2 * s3 - 3 * s2 + 1) * a[std::size_t(i)] +
                                  (s3 - 2 * s2 + s) * span * m0[std::size_t(i)] +
                                  (-2 * s3 + 3 * s2) * b[std::size_t(i)] +
                                  (s3 - s2) * span * m1[std::size_t(i)];
        return out;
    }
    if (c == 4) { // spherical, the short way
        double d = 0;
        for (int i = 0; i < 4; ++i) d += a[std::size_t(i)] * b[std::size_t(i)];
        if (d < 0) {
            for (double& x : b) x = -x;
            d = -d;
        }
        double wa = 1 - s, wb = s;
        if (d < 0.9999995) {
            const double theta = std::acos(std::min(d, 1.0));
            wa = std::sin((1 - s) * theta) / std::sin(theta);
            wb = std::sin(s * theta) / std::sin(theta);
        }
        for (int i = 0; i < 4; ++i)
            out[std::size_t(i)] = wa * a[std::size_t(i)] + wb * b[std::size_t(i)];
        return out;
    }
    for (int i = 0; i < c; ++i)
        out[std::size_t(i)] = a[std::size_t(i)] * (1 - s) + b[std::size_t(i)] * s;
    return out;
}

AnimationTracks readTracks(const tinygltf::Model& m, const tinygltf::Animation& a,
                           const Skeleton& s, ImportWork& work) {
    AnimationTracks tracks;
    std::vector<bool> posed(m.nodes.size(), false);
    for (int n : s.posedNodes) posed[std::size_t(n)] = true;
    tracks.translation.resize(m.nodes.size());
    tracks.rotation.resize(m.nodes.size());
    tracks.scale.resize(m.nodes.size());
    bool any = false;
    for (const auto& channel : a.channels) {
        if (channel.target_node < 0 || std::size_t(channel.target_node) >= m.nodes.size())
            fail("animation \"" + a.name + "\" targets a missing node");
        const std::string& path = channel.target_path;
        if (!posed[std::size_t(channel.target_node)] ||
            (path != "rotation" && path != "translation" && path != "scale"))
            continue;
        if (channel.sampler < 0 || std::size_t(channel.sampler) >= a.samplers.size())
            fail("animation \"" + a.name + "\" names a missing sampler");
        const auto& sampler = a.samplers[std::size_t(channel.sampler)];
        Track t;
        t.components = path == "rotation" ? 4 : 3;
        t.mode = sampler.interpolation == "STEP"          ? 1
                 : sampler.interpolation == "CUBICSPLINE" ? 2
                                                          : 0;
        t.times = readAccessor(m, sampler.input, 1, work);
        t.values = readAccessor(m, sampler.output, t.components, work, true);
        const std::size_t per = t.mode == 2 ? 3 : 1;
        if (t.times.empty() || t.values.size() != t.times.size() * per * std::size_t(t.components))
            fail("animation \"" + a.name + "\" has keys and values of different counts");
        for (std::size_t k = 1; k < t.times.size(); ++k)
            if (!(t.times[k] > t.times[k - 1]))
                fail("animation \"" + a.name + "\" has key times that do not increase");
        if (t.times.front() < 0) fail("animation \"" + a.name + "\" has negative key times");
        tracks.start = any ? std::min(tracks.start, t.times.front()) : t.times.front();
        tracks.end = std::max(tracks.end, t.times.back());
        any = true;
        auto& to = path == "rotation"      ? tracks.rotation
                   : path == "translation" ? tracks.translation
                                           : tracks.scale;
        to[std::size_t(channel.target_node)] = std::move(t);
    }
    if (!any) tracks.start = tracks.end = 0;
    return tracks;
}

namespace {

// Channel values of one bone over frames as stored int16 values with the channel's default and
// scale.
mdl::ChannelFrames encodeValues(const std::vector<double>& values, float defaultValue,
                                float scale) {
    mdl::ChannelFrames frames;
    bool any = false;
    for (double v : values) {
        const long q = std::lround((v - defaultValue) / scale);
        frames.push_back(std::int16_t(std::clamp(q, -32767L, 32767L)));
        any |= frames.back() != 0;
    }
    if (!any) return {};
    return frames;
}

} // namespace

// Of an angle and its whole turns either way, the one a recorded scale stores best: the stored
// values of a model are whole steps, and a turn is rarely a whole number of steps, so the angle the
// model stored lies on the grid while the others miss it (by a part of a step that the vertices far
// from the joint would show). Nearly equal misses keep the angle as it was.
double onStoredGrid(double angle, double base, double scale) {
    constexpr double turn = 2 * 3.14159265358979323846;
    const auto miss = [&](double a) {
        const double steps = (a - base) / scale;
        return std::fabs(steps - std::round(steps));
    };
    double best = angle, bestMiss = miss(angle);
    for (const double candidate : {angle - turn, angle + turn})
        if (const double m = miss(candidate);
            m + 1e-2 < bestMiss && std::fabs((candidate - base) / scale) <= 32767)
            best = candidate, bestMiss = m;
    return best;
}

// With the scales our export recorded, the stored values of a rotation are small integers; near
// y = +-90 degrees the angles read back from a rotation are ill-conditioned, so each frame's three
// values are moved by up to one step each to the triple whose rotation is nearest the target.
void refineRotation(std::array<mdl::ChannelFrames, 6>& channels, const mdl::BoneDesc& bone,
                    const std::vector<Rotation>& targets, const std::array<double, 3>& adjust) {
    std::array<mdl::ChannelFrames, 3> q;
    for (int c = 0; c < 3; ++c) {
        q[std::size_t(c)] = channels[std::size_t(3 + c)];
        if (q[std::size_t(c)].empty()) q[std::size_t(c)].assign(targets.size(), 0);
    }
    const auto angle = [&](int c, int value) {
        return double(bone.defaultValue[std::size_t(3 + c)]) +
               double(value) * bone.valueScale[std::size_t(3 + c)] + adjust[std::size_t(c)];
    };
    for (std::size_t k = 0; k < targets.size(); ++k) {
        double best = INFINITY;
        std::array<int, 3> choice{};
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const std::array<int, 3> v{q[0][k] + dx, q[1][k] + dy, q[2][k] + dz};
                    if (std::abs(v[0]) > 32767 || std::abs(v[1]) > 32767 || std::abs(v[2]) > 32767)
                        continue;
                    const Rotation r =
                        rotationFromAngles({angle(0, v[0]), angle(1, v[1]), angle(2, v[2])});
                    double e = 0;
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j) {
                            const double d = r[std::size_t(i)][std::size_t(j)] -
                                             targets[k][std::size_t(i)][std::size_t(j)];
                            e += d * d;
                        }
                    if (e < best) best = e, choice = v;
                }
        for (int c = 0; c < 3; ++c) q[std::size_t(c)][k] = std::int16_t(choice[std::size_t(c)]);
    }
    for (int c = 0; c < 3; ++c) {
        const bool any = std::any_of(q[std::size_t(c)].begin(), q[std::size_t(c)].end(),
                                     [](std::int16_t v) { return v != 0; });
        channels[std::size_t(3 + c)] = any ? q[std::size_t(c)] : mdl::ChannelFrames{};
    }
}

SampledAnimation sampleAnimation(const tinygltf::Model& m, const tinygltf::Animation& a,
                                 const tinygltf::Value& recorded, const Skeleton& s,
                                 const ImportOptions& options, const mdl::ModelDesc& model,
                                 const Controllers& controllers, const std::vector<bool>& keepScale,
                                 ImportWork& work) {
    const AnimationTracks tracks = readTracks(m, a, s, work);
    SampledAnimation out;
    mdl::SequenceDesc& seq = out.seq;
    seq.name = clip(a.name.empty() ? "animation" : a.name, 31);
    double fps = 30;
    if (const auto rate = number(recorded, "framesPerSecond"); rate && *rate > 0) fps = *rate;
    if (options.fps) fps = *options.fps;
    fps = std::clamp(fps, 1.0, 1000.0);
    const double length = tracks.end - tracks.start;
    const double frames = std::floor(length * fps + 0.5) + 1;
    if (frames > maxSequenceFrames)
        fail("animation \"" + a.name + "\" lasts " + std::to_string(int(std::min(frames, 1e9))) +
             " frames at " + std::to_string(int(fps)) + " per second, more than " +
             std::to_string(maxSequenceFrames));
    seq.frameCount = int(frames);
    seq.framesPerSecond = float(fps);
    // The frames from the first key to the last, the last on the last key: a loop that ends where
    // it starts plays without a hitch.
    double step = 1 / fps;
    if (seq.frameCount > 1 && length > 0) {
        step = length / (seq.frameCount - 1);
        if (std::fabs(1 / step - fps) > 1e-6 * fps) seq.framesPerSecond = float(1 / step);
    }
    if (const auto count = number(recorded, "frameCount");
        count && !options.fps && *count >= 1 && *count <= maxSequenceFrames) {
        seq.frameCount = int(*count);
        seq.framesPerSecond = float(fps);
        step = 1 / fps;
    }
    if ((work.boneFrames += std::size_t(seq.frameCount) *
                            std::max(s.posedNodes.size(), s.jointNode.size())) > maxBoneFrames)
        fail("the animations last more than " + std::to_string(maxBoneFrames) +
             " bone frames in all");
    if (const auto flags = number(recorded, "motionFlags")) seq.motionFlags = int(*flags) & 7;
    if (const auto bone = number(recorded, "motionBone");
        bone && *bone >= 0 && *bone < double(s.jointNode.size()))
        seq.motionBone = int(*bone);

    const std::size_t bones = s.jointNode.size();
    out.values.resize(bones);
    out.targets.resize(bones);
    std::vector<Angles> previous = s.restAngles;
    std::vector<M4> global(m.nodes.size());
    std::vector<M4> frame(bones);
    const auto columnLengths = [](const M4& g) {
        std::array<double, 3> l{};
        for (int j = 0; j < 3; ++j)
            l[std::size_t(j)] =
                std::sqrt(g.m[0][j] * g.m[0][j] + g.m[1][j] * g.m[1][j] + g.m[2][j] * g.m[2][j]);
        return l;
    };
    std::vector<std::array<double, 3>> restLengths(bones, {1, 1, 1});
    for (std::size_t b = 0; b < bones; ++b)
        if (s.jointNode[b] >= 0)
            restLengths[b] = columnLengths(s.toModel * s.restGlobal[std::size_t(s.jointNode[b])]);
    std::vector<bool> scaleMoves(bones, false);
    for (int k = 0; k < seq.frameCount; ++k) {
        const double time = tracks.start + k * step;
        for (int n : s.posedNodes) {
            const tinygltf::Node& node = m.nodes[std::size_t(n)];
            M4 local;
            if (node.matrix.size() == 16) {
                local = nodeLocal(node);
            } else {
                Trs trs = nodeTrs(node);
                if (const auto& t = tracks.translation[std::size_t(n)]) {
                    const auto v = sampleTrack(*t, time);
                    std::copy(v.begin(), v.end(), trs.t);
                }
                if (const auto& t = tracks.rotation[std::size_t(n)]) {
                    const auto v = sampleTrack(*t, time);
                    std::copy(v.begin(), v.end(), trs.q);
                }
                if (const auto& t = tracks.scale[std::size_t(n)]) {
                    const auto v = sampleTrack(*t, time);
                    std::copy(v.begin(), v.end(), trs.s);
                }
                local = fromTrs(trs.t, trs.q, trs.s);
            }
            const int p = s.parentNode[std::size_t(n)];
            global[std::size_t(n)] = p < 0 ? local : global[std::size_t(p)] * local;
        }
        for (std::size_t b = 0; b < bones; ++b) {
            const int node = s.jointNode[b];
            if (node >= 0) {
                const M4 g = s.toModel * global[std::size_t(node)];
                frame[b] = rigidPart(g);
                const std::array<double, 3> lengths = columnLengths(g);
                for (std::size_t j = 0; j < 3; ++j)
                    if (std::fabs(lengths[j] - restLengths[b][j]) > 1e-3 * restLengths[b][j])
                        scaleMoves[b] = true;
            }
            const int parent = s.parentBone[b];
            const M4 local =
                parent < 0 ? frame[b]
                           : inverse(frame[std::size_t(parent)], "a joint's transform") * frame[b];
            const mdl::BoneDesc& bone = model.bones[b];
            const Rotation target = rotationOf(local);
            if (keepScale[b]) out.targets[b].push_back(target);
            const Angles angles = anglesFromRotation(target, previous[b]);
            previous[b] = angles;
            const double position[3] = {local.m[0][3], local.m[1][3], local.m[2][3]};
            for (int c = 0; c < 6; ++c) {
                double v = c < 3 ? position[c] : angles[std::size_t(c - 3)];
                const int controller = bone.controller[std::size_t(c)];
                if (controller >= 0 && std::size_t(controller) < controllers.adjust.size())
                    v -= controllers.adjust[std::size_t(controller)];
                if (c >= 3 && keepScale[b])
                    v = onStoredGrid(v, bone.defaultValue[std::size_t(c)],
                                     bone.valueScale[std::size_t(c)]);
                out.values[b][std::size_t(c)].push_back(v);
            }
        }
    }
    for (const bool moves : scaleMoves) out.scaleMoves += moves;
    return out;
}

std::vector<bool> chooseScales(const std::vector<SampledAnimation>& animations,
                               const std::vector<bool>& keepScale, mdl::ModelDesc& model) {
    std::vector<bool> scalesKept(model.bones.size(), false);
    for (std::size_t b = 0; b < model.bones.size(); ++b) {
        mdl::BoneDesc& bone = model.bones[b];
        bool kept = keepScale[b];
        for (int c = 0; c < 6; ++c) {
            double deviation = 0;
            for (const SampledAnimation& a : animations)
                for (double v : a.values[b][std::size_t(c)])
                    deviation =
                        std::max(deviation, std::fabs(v - bone.defaultValue[std::size_t(c)]));
            float& scale = bone.valueScale[std::size_t(c)];
            if (keepScale[b] && scale != 0 && deviation / std::fabs(scale) <= 32767) continue;
            if (deviation < 1e-7) continue; // the default throughout: no stored animation
            scale = float(deviation / 32767);
            if (!(deviation / scale <= 32767)) scale = std::nextafter(scale, INFINITY);
            if (c >= 3) kept = false;
        }
        scalesKept[b] = kept;
    }
    return scalesKept;
}

mdl::SequenceDesc encodeAnimation(const SampledAnimation& a, const mdl::ModelDesc& model,
                                  const Controllers& controllers,
                                  const std::vector<bool>& scalesKept) {
    mdl::SequenceDesc seq = a.seq;
    const std::size_t bones = model.bones.size();
    mdl::BlendSet set(bones);
    for (std::size_t b = 0; b < bones; ++b) {
        const mdl::BoneDesc& bone = model.bones[b];
        for (int c = 0; c < 6; ++c)
            set[b][std::size_t(c)] =
                encodeValues(a.values[b][std::size_t(c)], bone.defaultValue[std::size_t(c)],
                             bone.valueScale[std::size_t(c)]);
        if (scalesKept[b]) {
            std::array<double, 3> adjust{};
            for (int c = 0; c < 3; ++c) {
                const int controller = bone.controller[std::size_t(3 + c)];
                if (controller >= 0 && std::size_t(controller) < controllers.adjust.size())
                    adjust[std::size_t(c)] = controllers.adjust[std::size_t(controller)];
            }
            refineRotation(set[b], bone, a.targets[b], adjust);
        }
    }
    seq.blends.push_back(std::move(set));
    return seq;
}

mdl::SequenceDesc restPose(std::size_t bones) {
    mdl::SequenceDesc seq;
    seq.name = "rest pose";
    seq.frameCount = 1;
    seq.blends.push_back(mdl::BlendSet(bones));
    return seq;
}

} // namespace mdlconvert::importing
