// Layout of the draw prefix: body (int16), skin (int8), flags, four controllers (int16, 1/16
// degree), mouth (int16, 1/256), then per frame: sequence (int8), two blends (int16, 1/16), the
// step in milliseconds (uint8, 255 = a negative step). Flags: bits 0-2 select the sequence in
// frame 0-2, bit 3 makes frame 0's step NaN, bit 4 makes controller 0 NaN.
#include "draw_controls.h"

#include <cmath>
#include <limits>

namespace {

int int16At(const std::uint8_t* p) {
    return std::int16_t(std::uint16_t(p[0] | (p[1] << 8)));
}

void putInt16(std::vector<std::uint8_t>& out, long value) {
    const auto v = std::uint16_t(std::int16_t(value));
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t(v >> 8));
}

} // namespace

DrawControls readDrawControls(const std::uint8_t* b) {
    DrawControls c;
    c.bodyNumber = int16At(b);
    c.skinFamily = std::int8_t(b[2]);
    const std::uint8_t flags = b[3];
    for (int i = 0; i < 4; ++i) c.controllerValues[i] = float(int16At(b + 4 + 2 * i)) / 16.0f;
    if (flags & 0x10) c.controllerValues[0] = std::numeric_limits<float>::quiet_NaN();
    c.mouthValue = float(int16At(b + 12)) / 256.0f;
    for (int s = 0; s < 3; ++s) {
        const std::uint8_t* p = b + 14 + 6 * s;
        DrawStep& step = c.steps[s];
        step.selectSequence = flags & (1 << s);
        step.sequence = std::int8_t(p[0]);
        step.blendValues[0] = float(int16At(p + 1)) / 16.0f;
        step.blendValues[1] = float(int16At(p + 3)) / 16.0f;
        step.seconds = p[5] == 255 ? -1.0f : float(p[5]) / 1000.0f;
    }
    if (flags & 0x08) c.steps[0].seconds = std::numeric_limits<float>::quiet_NaN();
    return c;
}

std::vector<std::uint8_t> writeDrawControls(int bodyNumber, int skinFamily,
                                            const std::array<float, 4>& controllers, float mouth,
                                            const std::array<int, 3>& sequences,
                                            const std::array<float, 3>& blend0,
                                            const std::array<int, 3>& stepMs) {
    std::vector<std::uint8_t> out;
    putInt16(out, bodyNumber);
    out.push_back(std::uint8_t(std::int8_t(skinFamily)));
    out.push_back(0x07); // every frame selects its sequence
    for (float v : controllers) putInt16(out, std::lround(v * 16));
    putInt16(out, std::lround(mouth * 256));
    for (int s = 0; s < 3; ++s) {
        out.push_back(std::uint8_t(std::int8_t(sequences[s])));
        putInt16(out, std::lround(blend0[s] * 16));
        putInt16(out, 0);
        out.push_back(std::uint8_t(stepMs[s]));
    }
    return out;
}
