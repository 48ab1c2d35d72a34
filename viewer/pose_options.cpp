/*
 * Parses the words for controllers, blenders, light and colour, checks the resulting settings
 * against a loaded model and applies them. The parsers report failure by returning false, while
 * settingsProblem returns a message for the first mismatch it finds. Controllers and blends are
 * written to the instance, but the light goes into lightSourceDirection, which is shared by
 * whatever is drawn next.
 */
#include "viewer/pose_options.h"

#include "studio/lighting.h"
#include "studio/records.h"
#include "viewer/viewer_controls.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace viewer {

namespace {

// The whole string must be used, so "30x" fails, and the finite check refuses "inf" and "nan",
// which from_chars accepts. The output may already be written when this returns false.
bool parseNumber(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    const auto [at, error] = std::from_chars(s.data(), end, out);
    return !s.empty() && error == std::errc{} && at == end && std::isfinite(out);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool hasSlot(const ModelInstance& instance, int slot) {
    for (const ControllerFacts& f : controllers(instance))
        if (f.slot == slot) return true;
    return false;
}

} // namespace

Vec3 lightTravel(const LightAngles& light) {
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    const float yaw = light.yawDegrees * toRadians, pitch = light.pitchDegrees * toRadians;
    // Towards the light is (cos p cos y, cos p sin y, sin p); the light travels the other way.
    // Straight overhead gives exactly (0, 0, -1), as the games have it.
    if (light.pitchDegrees == 90.0f) return {0.0f, 0.0f, -1.0f};
    return {-std::cos(pitch) * std::cos(yaw), -std::cos(pitch) * std::sin(yaw), -std::sin(pitch)};
}

// With lastIndex 3, "1=30" gives index 1 and value 30, while "4=30" is refused by the range check.
// Use the outputs only after true: a refused word can leave the index changed.
bool parseIndexedValue(const std::string& word, int lastIndex, int& index, float& value) {
    const auto equals = word.find('=');
    if (equals == std::string::npos) return false;
    const std::string key = word.substr(0, equals);
    const char* keyEnd = key.data() + key.size();
    const auto [at, error] = std::from_chars(key.data(), keyEnd, index);
    if (key.empty() || error != std::errc{} || at != keyEnd) return false;
    return index >= 0 && index <= lastIndex && parseNumber(word.substr(equals + 1), value);
}

bool parseLightAngles(const std::string& word, LightAngles& light) {
    const auto comma = word.find(',');
    if (comma == std::string::npos) return false;
    // Parsed into a local so that a refused word leaves the caller's light untouched.
    LightAngles parsed;
    if (!parseNumber(word.substr(0, comma), parsed.yawDegrees) ||
        !parseNumber(word.substr(comma + 1), parsed.pitchDegrees))
        return false;
    if (std::fabs(parsed.pitchDegrees) > 90.0f) return false;
    light = parsed;
    return true;
}

bool parseColour(const std::string& word, Colour& colour) {
    const std::string hex = !word.empty() && word[0] == '#' ? word.substr(1) : word;
    if (hex.size() != 6) return false;
    for (int i = 0; i < 3; ++i) {
        const int high = hexDigit(hex[std::size_t(2 * i)]),
                  low = hexDigit(hex[std::size_t(2 * i + 1)]);
        if (high < 0 || low < 0) return false;
        // Two digits make one channel: "20" is 2 * 16 + 0 = 32. Channels are stored as they are
        // read, so a bad digit later in the word leaves the earlier ones changed.
        colour[std::size_t(i)] = std::uint8_t(high * 16 + low);
    }
    return true;
}

std::string settingsProblem(const PoseSettings& s, const ModelInstance& instance,
                            const std::string& fileName, bool sequenceMustHaveBlends) {
    for (int slot = 0; slot < 4; ++slot)
        if (s.controllers[std::size_t(slot)] && !hasSlot(instance, slot))
            return "controller " + std::to_string(slot) + ": " + fileName +
                   " has no controller in that slot";
    if (s.mouth && !hasSlot(instance, mouthInputSlot))
        return "mouth: " + fileName + " has no mouth";
    if (sequenceMustHaveBlends)
        for (int b = 0; b < 2; ++b)
            if (s.blends[std::size_t(b)] && !hasBlend(instance, b))
                return "blend " + std::to_string(b) + ": sequence " +
                       std::to_string(instance.sequenceIndex) + " of " + fileName +
                       " has no blender " + std::to_string(b);
    return "";
}

// Settings that were not given leave the instance's own values alone, unlike the blends below.
void applyControllerSettings(const PoseSettings& s, ModelInstance& instance) {
    for (int slot = 0; slot < 4; ++slot)
        if (const auto& v = s.controllers[std::size_t(slot)]) instance.setControllerValue(slot, *v);
    if (s.mouth) instance.setMouthValue(*s.mouth);
}

void applyBlendSettings(const PoseSettings& s, ModelInstance& instance) {
    // Both blenders are written each time, with 0 for one not given, so a value set for the
    // previous sequence does not linger.
    for (int b = 0; b < 2; ++b) instance.setBlendValue(b, s.blends[std::size_t(b)].value_or(0.0f));
}

void applyLightSettings(const PoseSettings& s) {
    setLight(s.light.value_or(overheadLight));
}

void setLight(const LightAngles& light) {
    lightSourceDirection = lightTravel(light);
}

} // namespace viewer
