// The motion step. State is stored in 32-bit floats and the arithmetic between stores is done in
// double, so positions round the same way on every build.
#include "walker/motion.h"

#include "world/maze_map.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double turnStep = 5.0 * pi / 180.0;
constexpr double quarterPi = pi / 4.0;

bool probe(double x, double z) {
    return probeWall(float(x), float(z));
}

std::string formatLine(const char* format, int a, int b, int c) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// The hold counter grows by the whole time since the hit on every tick; a long stall of the event
// loop must not overflow it.
int addClamped(int value, std::uint32_t elapsed) {
    const long long sum = (long long)value + (long long)elapsed;
    return sum > INT_MAX ? INT_MAX : int(sum);
}

// Moves p by `step` along (dx, dz) unless the probes find a wall. A step longer than the probe
// distance (a stalled event loop makes one as long as the stall) is probed at every sub-step of at
// most that length along the way, the end point last, so it cannot pass through a wall; an
// ordinary step is one sub-step, its end point. A refused step leaves p where it was.
template <class Blocked>
void walk(Vec3& p, float dx, float dz, float step, double probeDistance, Blocked blocked) {
    const double whole = step;
    const double subSteps = std::max(1.0, std::ceil(whole / probeDistance));
    const auto at = [&](double i) {
        // i == subSteps gives exactly the end point: (step * n) / n is exact for a float step.
        const double along = whole * i / subSteps;
        return std::pair{float(double(p.x) + double(dx) * along),
                         float(double(p.z) + double(dz) * along)};
    };
    // Only sub-steps whose probes can reach the grid need probing (every probe lies within the
    // probe distance of its point on each axis): after a long stall the rest of the path can be
    // millions of sub-steps long.
    double first = 1, last = subSteps - 1;
    const double margin = 2 * probeDistance + 1;
    // The grid spans -10.5 < x < rows - 9.5 (the first row takes -10.5 < x < -9.5 as well).
    const auto clip = [&](double start, double direction, int cells) {
        const double low = -10.5 - margin, high = double(cells) - 9.5 + margin;
        if (direction == 0) {
            if (start < low || start > high) last = 0;
            return;
        }
        double a = (low - start) / direction * subSteps / whole;
        double b = (high - start) / direction * subSteps / whole;
        if (a > b) std::swap(a, b);
        first = std::max(first, std::floor(a));
        last = std::min(last, std::ceil(b));
    };
    if (subSteps > 1) {
        clip(p.x, dx, mazeRows);
        clip(p.z, dz, mazeColumns);
    }
    for (double i = first; i <= last; ++i) {
        const auto [x, z] = at(i);
        if (blocked(x, z)) return;
    }
    const auto [x, z] = at(subSteps);
    if (blocked(x, z)) return;
    p.x = x;
    p.z = z;
}

} // namespace

TimerStep motionStep(MotionState& s, std::uint32_t tick, int value, const GameRules& r,
                     void (*rearm)(int value)) {
    TimerStep out;
    const std::uint32_t elapsed = tick - s.prevTick;
    const float step = float(double(elapsed) * double(s.player.speed) * 0.001);
    if (r.printsConsole)
        out.lines.push_back(
            formatLine("curr:%d   prev:%d   dif:%d\n", int(tick), int(s.prevTick), int(elapsed)));

    if (r.avatarSequence() == bumpSequence) {
        if (value < r.holdLimit) {
            // Frozen: prevTick stays at the hit, so the counter and the next step keep growing.
            out.nextValue = addClamped(value, elapsed);
            if (rearm) rearm(out.nextValue);
            return out;
        }
        r.timerSelectSequence(idleSequence);
    }

    out.nextValue = 0;
    // Armed before the motion, so the period does not carry the step's own run time.
    if (rearm) rearm(out.nextValue);
    s.prevTick = tick;
    bool moved = false;
    Vec3& p = s.player.position;
    const double h = s.player.heading;
    const double d = r.probeDistance;
    const float fx = float(std::cos(h));
    const float fz = float(std::sin(-h));

    // Ahead, then the two diagonals (the x and z terms use different angles on purpose).
    const auto forwardBlocked = [&](float nx, float nz) {
        return probe(nx + d * fx, nz + d * fz) ||
               probe(nx + d * std::cos(h + quarterPi), nz + d * std::sin(quarterPi - h)) ||
               probe(nx + d * std::cos(h - quarterPi), nz + d * std::sin(-h - quarterPi));
    };
    // The first backward probe is the new point itself, so backing up gets closer to a wall.
    const auto backwardBlocked = [&](float nx, float nz) {
        return probe(nx, nz) ||
               probe(nx - d * std::cos(h + quarterPi), nz - d * std::sin(quarterPi - h)) ||
               probe(nx - d * std::cos(h - quarterPi), nz - d * std::sin(-h - quarterPi));
    };
    if (s.keys.forward) {
        walk(p, fx, fz, step, d, forwardBlocked);
        moved = true;
    }
    if (s.keys.backward) {
        walk(p, -fx, -fz, step, d, backwardBlocked);
        moved = true;
    }
    if (s.keys.left) {
        s.player.heading = float(double(s.player.heading) + turnStep);
        s.yaw = float(double(s.yaw) + turnStep);
    }
    if (s.keys.right) {
        s.player.heading = float(double(s.player.heading) - turnStep);
        s.yaw = float(double(s.yaw) - turnStep);
    }

    // A probe above may just have started the bump; then nothing is switched.
    const int sequence = r.avatarSequence();
    if (sequence != bumpSequence) {
        const int wanted = moved ? walkSequence : idleSequence;
        if (sequence != wanted) {
            if (r.printsConsole)
                out.lines.push_back(wanted == walkSequence ? "Set sequence 3\n"
                                                           : "Set sequence 0\n");
            r.timerSelectSequence(wanted);
        }
    }
    return out;
}

void wallHitEffect() {
    if (firstPerson && !rules->bumpInFirstPerson) return;
    // Selecting a sequence restarts its frame, so a bump that already plays is left alone.
    if (rules->avatarSequence() == bumpSequence) return;
    rules->startBump();
}
