// The fixed-size prefix of a fuzz_model_draw input: what the three fuzzed frames do to the model.
//
// Values are stored as small integers and scaled, so most mutations give sensible degrees and
// seconds; a few flag bits give the odd values on purpose (a negative or NaN time step, a NaN
// controller value), because the game's clock and callers can produce them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct DrawStep {
    bool selectSequence = false;
    int sequence = 0; // may be negative or past the table: selectSequence maps it
    float blendValues[2] = {};
    float seconds = 0.1f;
};

struct DrawControls {
    int bodyNumber = 0;
    int skinFamily = 0;
    float controllerValues[4] = {};
    float mouthValue = 0;
    std::array<DrawStep, 3> steps{};
};

inline constexpr std::size_t drawControlSize = 32;

// Reads drawControlSize bytes.
DrawControls readDrawControls(const std::uint8_t* bytes);

// A prefix that reads back as the given sequences, controller and blend values (rounded to the
// stored steps) and time steps, for the seed generator.
std::vector<std::uint8_t> writeDrawControls(int bodyNumber, int skinFamily,
                                            const std::array<float, 4>& controllers, float mouth,
                                            const std::array<int, 3>& sequences,
                                            const std::array<float, 3>& blend0,
                                            const std::array<int, 3>& stepMs);
