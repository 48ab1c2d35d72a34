// Tracks, sampling, follow-through and quantisation of the character's sequences.
#include "tools/character/animation.h"

#include "tools/character/kinematics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace character {

Track::Track(std::initializer_list<std::pair<float, float>> keys) : keys_(keys) {}

float Track::operator()(float f) const {
    const auto& k = keys_;
    if (k.empty()) return 0;
    if (f <= k.front().first) return k.front().second;
    if (f >= k.back().first) return k.back().second;
    std::size_t i = 0;
    while (i + 2 < k.size() && f >= k[i + 1].first) ++i;
    const auto [f0, v0] = k[i];
    const auto [f1, v1] = k[i + 1];
    const float h = f1 - f0;
    // Catmull-Rom slopes in value per frame; the first and last keys are held.
    auto slope = [&](std::size_t j) {
        if (j == 0 || j + 1 >= k.size()) return 0.0f;
        return (k[j + 1].second - k[j - 1].second) / (k[j + 1].first - k[j - 1].first);
    };
    const float m0 = slope(i) * h, m1 = slope(i + 1) * h;
    const float t = (f - f0) / h, t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * v0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * v1 +
           (t3 - t2) * m1;
}

float ramp(float frame, float from, float to) {
    const float t = std::clamp((frame - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float wave(float frame, float period, float phase) {
    return std::sin(2 * pi * (frame / period + phase));
}

namespace {

// A damped spring per loose part, driven by how the point it hangs from accelerates; it swings
// against the acceleration and settles. Loops are simulated three times so the last lap starts
// where it ends.
struct Dangle {
    Bone bone;
    Vec3 anchorOffset; // point in the bone's parent whose motion drives it (parent space)
    float stiffness;   // natural frequency, radians per second
    float damping;     // ratio to critical damping
    float gain;        // radians per (model unit / s^2)
    float limit;       // radians
    bool upright;      // points up from its anchor (its tip lags the other way than a hanging part)
};

const Dangle dangles[] = {
    {Antenna, {-4, -7, 10}, 2 * pi * 2.2f, 0.4f, 0.0009f, 0.35f, true},
    {Vane, {0, 0, 27}, 2 * pi * 3.0f, 0.4f, 0.0012f, 0.45f, true},
    {Scarf, {5.5f, 2.5f, 0}, 2 * pi * 2.0f, 0.3f, 0.0014f, 0.6f, false},
    {Backpack, {-11, 0, 5}, 2 * pi * 4.0f, 0.45f, 0.00025f, 0.1f, false},
};

void addFollowThrough(std::vector<Pose>& poses, float fps) {
    const int n = int(poses.size());
    if (n < 3) return;
    const int period = n - 1; // frame n-1 repeats frame 0
    const float dt = 1.0f / fps;
    std::vector<Transforms> world(static_cast<std::size_t>(n));
    for (int f = 0; f < n; ++f) world[std::size_t(f)] = forwardKinematics(poses[std::size_t(f)]);

    for (const Dangle& d : dangles) {
        const int parent = skeleton()[std::size_t(d.bone)].parent;
        auto anchor = [&](int f) {
            f = ((f % period) + period) % period;
            const Mat3x4& m = world[std::size_t(f)][std::size_t(parent)];
            Vec3 p;
            transformPoint(d.anchorOffset, m, p);
            return p;
        };
        // Acceleration of the anchor in the parent's axes, per frame.
        std::vector<Vec3> accel(static_cast<std::size_t>(period));
        for (int f = 0; f < period; ++f) {
            const Vec3 a = (anchor(f + 1) - anchor(f) * 2.0f + anchor(f - 1)) * (fps * fps);
            accel[std::size_t(f)] =
                apply(transposed(world[std::size_t(f)][std::size_t(parent)]), a);
        }
        float ax = 0, vx = 0, ay = 0, vy = 0; // tilt about x and y, and their rates
        std::vector<std::pair<float, float>> tilt(static_cast<std::size_t>(period));
        const int substeps = 8;
        for (int lap = 0; lap < 3; ++lap)
            for (int f = 0; f < period; ++f) {
                const Vec3 a = accel[std::size_t(f)];
                // The tip lags behind the acceleration: a +y turn swings an upright tip forwards
                // and a hanging tip backwards, a +x turn an upright tip to the right and a hanging
                // one to the left.
                const float sign = d.upright ? -1.0f : 1.0f;
                const float targetY = std::clamp(sign * a.x * d.gain, -d.limit, d.limit);
                const float targetX = std::clamp(-sign * a.y * d.gain, -d.limit, d.limit);
                for (int s = 0; s < substeps; ++s) {
                    const float h = dt / float(substeps);
                    const float w = d.stiffness, z = d.damping;
                    vx += (w * w * (targetX - ax) - 2 * z * w * vx) * h;
                    vy += (w * w * (targetY - ay) - 2 * z * w * vy) * h;
                    ax += vx * h;
                    ay += vy * h;
                }
                if (lap == 2) tilt[std::size_t(f)] = {ax, ay};
            }
        for (int f = 0; f < n; ++f) {
            const auto [x, y] = tilt[std::size_t(f % period)];
            poses[std::size_t(f)][d.bone].turn.x += x;
            poses[std::size_t(f)][d.bone].turn.y += y;
        }
    }
}

std::int16_t quantise(float value, float scale, const std::string& where) {
    const long q = std::lround(value / scale);
    if (q < -32767 || q > 32767) throw std::runtime_error(where + ": value out of range");
    return std::int16_t(q);
}

} // namespace

std::vector<Pose> samplePoses(const SequenceSpec& spec, int set) {
    std::vector<Pose> poses;
    for (int f = 0; f < spec.frameCount; ++f)
        poses.push_back(spec.sets[std::size_t(set)](float(f)));
    if (spec.followThrough) addFollowThrough(poses, spec.framesPerSecond);
    return poses;
}

mdl::SequenceDesc encodeSequence(const SequenceSpec& spec) {
    mdl::SequenceDesc seq;
    seq.name = spec.name;
    seq.framesPerSecond = spec.framesPerSecond;
    seq.frameCount = spec.frameCount;
    seq.blendKind = spec.blendKind;
    seq.blendStart = spec.blendStart;
    seq.blendEnd = spec.blendEnd;
    seq.group = spec.group;
    for (std::size_t set = 0; set < spec.sets.size(); ++set) {
        const std::vector<Pose> poses = samplePoses(spec, int(set));
        mdl::BlendSet blend(BoneCount);
        for (int b = 0; b < BoneCount; ++b)
            for (int c = 0; c < mdl::channelCount; ++c) {
                mdl::ChannelFrames frames;
                bool moves = false;
                for (const Pose& p : poses) {
                    const Joint& j = p[b];
                    const Vec3& v = c < 3 ? j.move : j.turn;
                    const float value = (c % 3 == 0) ? v.x : (c % 3 == 1) ? v.y : v.z;
                    const std::string where =
                        spec.name + " bone " + skeleton()[std::size_t(b)].name;
                    frames.push_back(quantise(value, c < 3 ? positionScale : rotationScale, where));
                    moves = moves || frames.back() != 0;
                }
                if (moves) blend[std::size_t(b)][std::size_t(c)] = std::move(frames);
            }
        seq.blends.push_back(std::move(blend));
    }
    return seq;
}

} // namespace character
