// Reading one animation channel's run-length value stream at a frame.
//
// The draw-time pose decoders read one frame at a time (rotationValues, positionValues); the
// load-time keyframe table (keyframe_table.h) walks whole stretches of frames a run at a time
// (walkRuns), by the same rules, stated once more in the form a run-wide loop needs. The
// reference test holds the two to each other. The stream has been validated at load: its runs
// cover every frame of the sequence.
#pragma once

#include "studio/records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// A channel's value stream, positioned at the run that holds one frame.
struct RunAt {
    const std::uint8_t* run; // the run's header: validCount, totalCount
    int kk;                  // the frame within the run

    int validCount() const { return run[0]; }
    int totalCount() const { return run[1]; }
    std::int16_t stored(int index) const { return loadInt16(run + 2 + 2 * index); }
    float value(int index) const { return float(stored(index)); }
    // First stored value of the following run (its header sits right after our last value).
    float next() const { return value(validCount() + 1); }
};

// The run holding frame k of a channel whose offset is not 0.
inline RunAt locateFrame(const BoneAnimRecord& anim, int channel, int k) {
    const std::uint8_t* run = reinterpret_cast<const std::uint8_t*>(&anim) + anim.offset[channel];
    int kk = k;
    while (run[1] <= kk) {
        kk -= run[1];
        run += 2 * (run[0] + 1);
    }
    return {run, kk};
}

// Stored values of a channel at frame k: the frame's own and its partner for frame k + 1.
// hasNextFrame is false on the sequence's last frame, whose partner is the frame itself.
struct StoredValues {
    float at, partner;
    bool interpolate; // positions only: whether the fraction moves the value towards the partner
};

// A rotation channel always turns towards frame k + 1's value; it stays in this run unless the run
// ends at frame k.
inline StoredValues rotationValues(const RunAt& at, bool hasNextFrame) {
    const int valid = at.validCount(), total = at.totalCount(), kk = at.kk;
    const bool partnerInRun = total > kk + 1 || !hasNextFrame;
    if (valid > kk) {
        const float r0 = at.value(kk);
        if (valid > kk + 1) return {r0, at.value(kk + 1), true};
        return {r0, partnerInRun ? r0 : at.next(), true};
    }
    const float r0 = at.value(valid - 1);
    return {r0, partnerInRun ? r0 : at.next(), true};
}

// A position channel interpolates within a run's stored values and from the repeated tail into the
// next run, but a run's last stored value stands alone.
inline StoredValues positionValues(const RunAt& at, bool hasNextFrame) {
    const int valid = at.validCount(), total = at.totalCount(), kk = at.kk;
    if (valid > kk + 1) return {at.value(kk), at.value(kk + 1), true};
    if (valid > kk) return {at.value(kk), at.value(kk), false};
    const float last = at.value(valid - 1);
    if (total > kk + 1 || !hasNextFrame) return {last, last, false};
    return {last, at.next(), true};
}

// The stored value a position channel stands for at fraction s of its frame.
inline float positionAt(const StoredValues& values, float s) {
    return values.interpolate ? (1.0f - s) * values.at + s * values.partner : values.at;
}

// A stretch of frames that walkRuns meets inside one run.
struct RunStretch {
    RunAt at;           // the run, standing at the stretch's first frame
    std::size_t first;  // the stretch's first frame, counted from where the walk began
    std::size_t count;  // frames in the stretch
    std::size_t moving; // how many of them, from the first, have a next stored value in the run;
                        // the others hold the run's last stored value
    bool endsRun;       // the stretch's last frame is the run's last
};

// Walks `read` frames of a channel from the frame `cursor` stands at, a stretch per run, and
// leaves the cursor `count` frames on (count <= read), where the next walk begins. This is
// rotationValues and positionValues in the form a run-wide loop needs: inside a run a frame's
// partner is the run's next stored value (the first `moving` frames) or its last one repeated; at
// a run's end it is a value the run stores past its frames (when its validCount exceeds its
// totalCount), else the next run's first, which is the next frame's own value.
template <class Visit>
void walkRuns(RunAt& cursor, std::size_t read, std::size_t count, Visit&& visit) {
    RunAt walk = cursor;
    for (std::size_t i = 0; i < read;) {
        const int valid = walk.validCount(), total = walk.totalCount(), kk0 = walk.kk;
        const std::size_t n = std::min(std::size_t(total - kk0), read - i);
        const std::size_t moving = std::min(n, std::size_t(std::max(valid - 1 - kk0, 0)));
        const bool endsRun = kk0 + int(n) == total;
        visit(RunStretch{walk, i, n, moving, endsRun});
        if (i <= count && count < i + n) cursor = {walk.run, kk0 + int(count - i)};
        i += n;
        // The frame after the stretch: in the following run, or in this one where the walk ends.
        walk = endsRun ? RunAt{walk.run + 2 * (valid + 1), 0} : RunAt{walk.run, kk0 + int(n)};
    }
    if (count == read) cursor = walk;
}
