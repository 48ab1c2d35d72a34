// Reads a channel's run stream back into one value per frame, for the model writer's tests.
//
// It walks the runs the way the pose code does (a run covers totalCount frames, its tail repeats
// the last stored value) and reports any run the format does not allow instead of reading past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct DecodedChannel {
    std::vector<std::int16_t> values;      // one per frame
    std::vector<std::pair<int, int>> runs; // (validCount, totalCount) of each run
    std::size_t bytes = 0;                 // length of the stream
    std::string error;                     // empty when the runs are well formed
};

inline DecodedChannel decodeRuns(const std::uint8_t* data, std::size_t available, int frameCount) {
    DecodedChannel out;
    std::size_t pos = 0;
    while (out.values.size() < std::size_t(frameCount)) {
        if (pos + 2 > available) {
            out.error = "run header past the end of the data";
            return out;
        }
        const int valid = data[pos], total = data[pos + 1];
        if (valid < 1 || total < 1 || valid > total) {
            out.error = "bad run " + std::to_string(valid) + "/" + std::to_string(total);
            return out;
        }
        if (pos + 2 + 2 * std::size_t(valid) > available) {
            out.error = "run values past the end of the data";
            return out;
        }
        if (out.values.size() + total > std::size_t(frameCount)) {
            out.error = "runs cover more than " + std::to_string(frameCount) + " frames";
            return out;
        }
        for (int k = 0; k < total; ++k) {
            std::int16_t v;
            std::memcpy(&v, data + pos + 2 + 2 * std::size_t(k < valid ? k : valid - 1), 2);
            out.values.push_back(v);
        }
        out.runs.emplace_back(valid, total);
        pos += 2 + 2 * std::size_t(valid);
    }
    out.bytes = pos;
    return out;
}
