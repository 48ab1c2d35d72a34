// Blend bones: chosen by the deviation they remove, posed as the blend of their joints.
#include "tools/mdlconvert/import_blend_bones.h"

#include "tools/mdlconvert/rotation_angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace mdlconvert::importing {

namespace {

using Q = std::array<double, 4>; // x y z w
using V = std::array<double, 3>;

// A rigid transform: p -> rotate(q, p) + t.
struct Rigid {
    Q q{0, 0, 0, 1};
    V t{0, 0, 0};
};

Q multiply(const Q& a, const Q& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Q conjugate(const Q& a) {
    return {-a[0], -a[1], -a[2], a[3]};
}

V rotate(const Q& q, const V& v) {
    const V u{q[0], q[1], q[2]};
    const double w = q[3];
    const V c{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const V cc{u[1] * c[2] - u[2] * c[1], u[2] * c[0] - u[0] * c[2], u[0] * c[1] - u[1] * c[0]};
    return {v[0] + 2 * (w * c[0] + cc[0]), v[1] + 2 * (w * c[1] + cc[1]),
            v[2] + 2 * (w * c[2] + cc[2])};
}

V moved(const Rigid& r, const V& p) {
    const V v = rotate(r.q, p);
    return {v[0] + r.t[0], v[1] + r.t[1], v[2] + r.t[2]};
}

Rigid compose(const Rigid& a, const Rigid& b) { // a after b
    return {multiply(a.q, b.q), moved(a, b.t)};
}

Rigid invert(const Rigid& a) {
    const Q c = conjugate(a.q);
    const V t = rotate(c, a.t);
    return {c, {-t[0], -t[1], -t[2]}};
}

Q normalised(Q q) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(n > 0)) return {0, 0, 0, 1};
    for (double& x : q) x /= n;
    return q;
}

Rotation rotationOfQuaternion(const Q& q) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
             {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
             {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
}

Rigid rigidOf(const M4& a) {
    return {quaternionOf(rotationOf(a)), {a.m[0][3], a.m[1][3], a.m[2][3]}};
}

Rigid rigidOf(const BoneFrame& f) {
    return {normalised({f.q[0], f.q[1], f.q[2], f.q[3]}), {f.t[0], f.t[1], f.t[2]}};
}

// The blend of the joints' skinning transforms (each a joint's frame after its rest frame's
// inverse): rotations by normalised interpolation, aligned with the heaviest's, about the pivot,
// which moves to the weighted mean of where each joint takes it.
Rigid blendOf(const std::vector<std::pair<int, double>>& joints, const V& pivot,
              const std::vector<Rigid>& skinning) {
    Q q{0, 0, 0, 0};
    V at{0, 0, 0};
    const Q& first = skinning[std::size_t(joints.front().first)].q;
    for (const auto& [bone, weight] : joints) {
        const Rigid& k = skinning[std::size_t(bone)];
        const double d =
            k.q[0] * first[0] + k.q[1] * first[1] + k.q[2] * first[2] + k.q[3] * first[3];
        const double w = d < 0 ? -weight : weight;
        for (int i = 0; i < 4; ++i) q[std::size_t(i)] += w * k.q[std::size_t(i)];
        const V p = moved(k, pivot);
        for (int i = 0; i < 3; ++i) at[std::size_t(i)] += weight * p[std::size_t(i)];
    }
    Rigid r;
    r.q = normalised(q);
    const V turned = rotate(r.q, pivot);
    for (int i = 0; i < 3; ++i) r.t[std::size_t(i)] = at[std::size_t(i)] - turned[std::size_t(i)];
    return r;
}

double distance(const V& a, const V& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

constexpr int weightSteps = 16;           // weights rounded to sixteenths to group vertices
constexpr int maxSampleFrames = 32;       // frames of all animations together that judge the choice
constexpr int minSampleFrames = 4;        // fewer would not judge it
constexpr std::size_t maxKeysPerSet = 16; // groups of one joint set weighed against each other
constexpr int splitDepth = 3;             // groups split in halves, quarters and eighths

struct SpreadVertex {
    SourcePrimitive* primitive;
    std::uint32_t index;
    V rest;
    std::vector<std::pair<int, double>> joints; // all of its joints, heaviest first
};

using Key = std::vector<std::pair<int, int>>; // (bone, weight in sixteenths), heaviest first

} // namespace

std::vector<BlendBone> chooseBlendBones(std::vector<SourceMesh>& meshes, const Skeleton& s,
                                        double size,
                                        const std::vector<SampledAnimation>& animations,
                                        int firstBone, int room, ImportWork& work) {
    std::vector<BlendBone> chosen;
    const std::size_t bones = std::size_t(firstBone);

    // The vertices weighted to several joints, grouped by their joints and rounded weights.
    std::vector<SpreadVertex> spread;
    std::map<Key, std::vector<std::size_t>> groups;
    for (SourceMesh& mesh : meshes)
        for (SourcePrimitive& p : mesh.primitives)
            for (std::uint32_t v = 0; v < p.influences.size(); ++v) {
                const Influences& in = p.influences[v];
                SpreadVertex sv{&p, v, {}, {}};
                Key key;
                for (std::size_t i = 0; i < in.bone.size(); ++i) {
                    if (in.bone[i] < 0) break;
                    sv.joints.emplace_back(in.bone[i], in.weight[i]);
                    const int steps = int(std::lround(in.weight[i] * weightSteps));
                    if (steps > 0) key.emplace_back(in.bone[i], steps);
                }
                if (key.size() < 2) continue;
                bool finite = true;
                for (int c = 0; c < 3; ++c) {
                    sv.rest[std::size_t(c)] = p.positions[v * 3 + std::size_t(c)] * size;
                    finite &= std::isfinite(sv.rest[std::size_t(c)]);
                }
                if (!finite) continue;
                groups[key].push_back(spread.size());
                spread.push_back(std::move(sv));
            }
    // Each blend bone is sampled at every frame too: within the bone frames' budget.
    std::size_t allFrames = 0;
    for (const SampledAnimation& a : animations) allFrames += std::size_t(a.seq.frameCount);
    if (allFrames > 0)
        room = int(std::min<std::size_t>(
            std::size_t(std::max(room, 0)),
            (maxBoneFrames - std::min(work.boneFrames, maxBoneFrames)) / allFrames));
    if (spread.empty() || room <= 0) return chosen;

    // The sample frames: evenly over every frame of every animation, within the work budget.
    const std::size_t totalFrames = allFrames;
    const std::size_t tests = spread.size() * (maxKeysPerSet + std::size_t(splitDepth) + 2);
    std::size_t frames = std::min<std::size_t>(totalFrames, maxSampleFrames);
    if (tests > 0)
        frames =
            std::min(frames, (maxBlendTests - std::min(work.blendTests, maxBlendTests)) / tests);
    // Too many vertices for a few frames each: no blend bones (before any memory is spent).
    if (frames == 0 || frames < std::min<std::size_t>(totalFrames, minSampleFrames)) return chosen;
    work.blendTests += frames * tests;

    // The candidates: all the vertices of one set of joints, each group, and its halves, quarters
    // and eighths by place (a rigid bone meets the blended skinning exactly at its centre only, so
    // smaller clusters follow it closer); each with its vertices' mean weights and their centre. A
    // group is judged on every vertex of its joints (a neighbouring weight may serve them), a part
    // of one on its own vertices.
    struct Candidate {
        BlendBone bone;
        std::vector<std::size_t> members, judged;
    };
    std::vector<Candidate> candidates;
    const auto candidateOf = [&](const std::vector<int>& set,
                                 const std::vector<std::size_t>& members) {
        Candidate c;
        c.members = members;
        double total = 0;
        for (const int bone : set) {
            double sum = 0;
            for (std::size_t v : members)
                for (const auto& [b, w] : spread[v].joints)
                    if (b == bone) sum += w;
            c.bone.joints.emplace_back(bone, sum / double(members.size()));
            total += sum / double(members.size());
        }
        for (auto& [bone, weight] : c.bone.joints) weight /= total;
        std::stable_sort(c.bone.joints.begin(), c.bone.joints.end(),
                         [](const auto& x, const auto& y) { return x.second > y.second; });
        for (std::size_t v : members)
            for (int i = 0; i < 3; ++i)
                c.bone.pivot[i] += spread[v].rest[std::size_t(i)] / double(members.size());
        return c;
    };
    std::map<std::vector<int>, std::vector<std::pair<std::size_t, const std::vector<std::size_t>*>>>
        bySet; // joint set -> (vertices, group)
    for (const auto& [key, members] : groups) {
        std::vector<int> set;
        for (const auto& [bone, steps] : key) set.push_back(bone);
        std::sort(set.begin(), set.end());
        bySet[set].emplace_back(members.size(), &members);
    }
    for (auto& [set, list] : bySet) {
        std::vector<std::size_t> all;
        for (const auto& [count, members] : list)
            all.insert(all.end(), members->begin(), members->end());
        // Of one joint set, the groups with the most vertices.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& x, const auto& y) { return x.first > y.first; });
        if (list.size() > maxKeysPerSet) list.resize(maxKeysPerSet);
        // Where the room is short, one bone for every weight of the joints.
        if (list.size() > 1) {
            candidates.push_back(candidateOf(set, all));
            candidates.back().judged = all;
        }
        for (const auto& [count, members] : list) {
            candidates.push_back(candidateOf(set, *members));
            candidates.back().judged = all;
            std::vector<std::vector<std::size_t>> level{*members};
            for (int depth = 0; depth < splitDepth; ++depth) {
                std::vector<std::vector<std::size_t>> next;
                for (std::vector<std::size_t>& part : level) {
                    if (part.size() < 2) continue;
                    double low[3] = {INFINITY, INFINITY, INFINITY},
                           high[3] = {-INFINITY, -INFINITY, -INFINITY};
                    for (std::size_t v : part)
                        for (int i = 0; i < 3; ++i)
                            low[i] = std::min(low[i], spread[v].rest[std::size_t(i)]),
                            high[i] = std::max(high[i], spread[v].rest[std::size_t(i)]);
                    int axis = 0;
                    for (int i = 1; i < 3; ++i)
                        if (high[i] - low[i] > high[axis] - low[axis]) axis = i;
                    if (!(high[axis] - low[axis] > 0)) continue;
                    std::stable_sort(part.begin(), part.end(), [&](std::size_t x, std::size_t y) {
                        return spread[x].rest[std::size_t(axis)] <
                               spread[y].rest[std::size_t(axis)];
                    });
                    const auto middle = part.begin() + long(part.size() / 2);
                    for (std::vector<std::size_t> half :
                         {std::vector<std::size_t>(part.begin(), middle),
                          std::vector<std::size_t>(middle, part.end())}) {
                        candidates.push_back(candidateOf(set, half));
                        candidates.back().judged = half;
                        next.push_back(std::move(half));
                    }
                }
                level = std::move(next);
            }
        }
    }

    std::vector<Rigid> restInverse(bones);
    for (std::size_t b = 0; b < bones; ++b) restInverse[b] = invert(rigidOf(s.restModel[b]));
    std::vector<std::vector<Rigid>> skinning; // per sample frame, per bone
    for (std::size_t f = 0; f < frames; ++f) {
        std::size_t at = frames == 1 ? 0 : f * (totalFrames - 1) / (frames - 1);
        for (const SampledAnimation& a : animations) {
            if (at < std::size_t(a.seq.frameCount)) {
                std::vector<Rigid> k(bones);
                for (std::size_t b = 0; b < bones; ++b)
                    k[b] = compose(rigidOf(a.frames[at * bones + b]), restInverse[b]);
                skinning.push_back(std::move(k));
                break;
            }
            at -= std::size_t(a.seq.frameCount);
        }
    }

    // Each vertex's deviation (largest over the frames, to the fourth power) on its heaviest joint
    // and on the candidates that may take it; glTF's place of each vertex and each candidate's
    // transform worked out once per frame.
    std::vector<V> target(spread.size() * skinning.size(), V{0, 0, 0});
    for (std::size_t v = 0; v < spread.size(); ++v)
        for (std::size_t f = 0; f < skinning.size(); ++f)
            for (const auto& [bone, weight] : spread[v].joints) {
                const V p = moved(skinning[f][std::size_t(bone)], spread[v].rest);
                for (int i = 0; i < 3; ++i)
                    target[v * skinning.size() + f][std::size_t(i)] += weight * p[std::size_t(i)];
            }
    std::vector<Rigid> blendAt(candidates.size() * skinning.size());
    for (std::size_t c = 0; c < candidates.size(); ++c)
        for (std::size_t f = 0; f < skinning.size(); ++f) {
            const BlendBone& b = candidates[c].bone;
            blendAt[c * skinning.size() + f] =
                blendOf(b.joints, {b.pivot[0], b.pivot[1], b.pivot[2]}, skinning[f]);
        }
    const auto deviation = [&](std::size_t v, std::size_t candidate) {
        double worst = 0;
        for (std::size_t f = 0; f < skinning.size(); ++f) {
            const Rigid& by = candidate < candidates.size()
                                  ? blendAt[candidate * skinning.size() + f]
                                  : skinning[f][std::size_t(spread[v].joints.front().first)];
            worst = std::max(worst,
                             distance(moved(by, spread[v].rest), target[v * skinning.size() + f]));
        }
        return worst * worst * worst * worst; // the largest weighed the most
    };
    std::vector<double> current(spread.size());
    for (std::size_t v = 0; v < spread.size(); ++v) current[v] = deviation(v, candidates.size());
    struct Option {
        std::uint32_t vertex;
        float error;
    };
    std::vector<std::vector<Option>> options(candidates.size());
    for (std::size_t c = 0; c < candidates.size(); ++c)
        for (std::size_t v : candidates[c].judged)
            options[c].push_back({std::uint32_t(v), float(deviation(v, c))});

    // Greedily, the candidate that removes the most deviation, while there is room.
    double before = 0;
    for (const double e : current) before += e;
    std::vector<int> boneOf(spread.size(), -1);
    std::vector<bool> taken(candidates.size(), false);
    while (int(chosen.size()) < room) {
        double bestGain = 0;
        std::size_t best = candidates.size();
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            if (taken[c]) continue;
            double gain = 0;
            for (const Option& o : options[c]) gain += std::max(0.0, current[o.vertex] - o.error);
            if (gain > bestGain) bestGain = gain, best = c;
        }
        if (best == candidates.size() || bestGain <= 1e-9 * before) break;
        taken[best] = true;
        const int bone = firstBone + int(chosen.size());
        for (const Option& o : options[best])
            if (o.error < current[o.vertex]) current[o.vertex] = o.error, boneOf[o.vertex] = bone;
        chosen.push_back(candidates[best].bone);
    }
    for (std::size_t v = 0; v < spread.size(); ++v)
        if (boneOf[v] >= 0) spread[v].primitive->bone[spread[v].index] = boneOf[v];
    work.boneFrames += allFrames * chosen.size();
    return chosen;
}

void addBlendBones(const std::vector<BlendBone>& blends, const Skeleton& s,
                   std::vector<SampledAnimation>& animations, mdl::ModelDesc& model,
                   std::vector<M4>& restModel) {
    const std::size_t bones = s.jointNode.size();
    std::vector<Rigid> rest(bones), restInverse(bones);
    for (std::size_t b = 0; b < bones; ++b) {
        rest[b] = rigidOf(s.restModel[b]);
        restInverse[b] = invert(rest[b]);
    }
    for (std::size_t i = 0; i < blends.size(); ++i) {
        const BlendBone& blend = blends[i];
        const int parent = blend.joints.front().first;
        mdl::BoneDesc bone;
        bone.name = "blend " + std::to_string(i + 1);
        bone.parent = parent; // at rest where its heaviest joint is
        model.bones.push_back(bone);
        restModel.push_back(s.restModel[std::size_t(parent)]);
    }
    for (SampledAnimation& a : animations) {
        a.values.resize(bones + blends.size());
        a.targets.resize(bones + blends.size());
        std::vector<Angles> previous(blends.size(), Angles{0, 0, 0});
        std::vector<Rigid> skinning(bones), frame(bones);
        for (int k = 0; k < a.seq.frameCount; ++k) {
            for (std::size_t b = 0; b < bones; ++b) {
                frame[b] = rigidOf(a.frames[std::size_t(k) * bones + b]);
                skinning[b] = compose(frame[b], restInverse[b]);
            }
            for (std::size_t i = 0; i < blends.size(); ++i) {
                const BlendBone& blend = blends[i];
                const std::size_t parent = std::size_t(blend.joints.front().first);
                const Rigid posed =
                    compose(blendOf(blend.joints, {blend.pivot[0], blend.pivot[1], blend.pivot[2]},
                                    skinning),
                            rest[parent]);
                const Rigid local = compose(invert(frame[parent]), posed);
                const Angles angles =
                    anglesFromRotation(rotationOfQuaternion(local.q), previous[i]);
                previous[i] = angles;
                auto& values = a.values[bones + i];
                for (int c = 0; c < 3; ++c)
                    values[std::size_t(c)].push_back(local.t[std::size_t(c)]);
                for (int c = 0; c < 3; ++c)
                    values[std::size_t(3 + c)].push_back(angles[std::size_t(c)]);
            }
        }
    }
}

} // namespace mdlconvert::importing
