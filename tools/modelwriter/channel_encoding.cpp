// Run-length encoding of one animation channel, the stream the pose code walks frame by frame.
//
// A run stores values while they keep changing, then lets its tail repeat the last stored value for
// as long as the frames stay equal to it; the next different frame starts a new run. Both counts
// are bytes, so a run covers at most 255 frames.
#include "tools/modelwriter/model_writer.h"

#include <cstring>

namespace mdl {

namespace {
constexpr std::size_t maxRunFrames = 255;

void appendInt16(std::vector<std::uint8_t>& out, std::int16_t value) {
    std::uint8_t bytes[2];
    std::memcpy(bytes, &value, 2); // the format is little-endian, as is every host we build on
    out.insert(out.end(), bytes, bytes + 2);
}
} // namespace

std::vector<std::uint8_t> encodeChannel(const ChannelFrames& frames) {
    std::vector<std::uint8_t> out;
    std::size_t next = 0;
    while (next < frames.size()) {
        const std::size_t header = out.size();
        out.resize(header + 2);
        std::size_t stored = 1;
        std::size_t covered = 1;
        appendInt16(out, frames[next++]);
        bool inTail = false;
        while (next < frames.size() && covered < maxRunFrames) {
            const std::int16_t last = frames[next - 1];
            if (frames[next] == last) {
                inTail = true; // repeats the last stored value without storing it
            } else if (!inTail) {
                appendInt16(out, frames[next]);
                ++stored;
            } else {
                break; // a change after the tail needs a new run
            }
            ++covered;
            ++next;
        }
        out[header] = std::uint8_t(stored);
        out[header + 1] = std::uint8_t(covered);
    }
    return out;
}

} // namespace mdl
