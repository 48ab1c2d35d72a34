// What a picture made without a display may set besides the sequence and frame: the controllers,
// the mouth, the blenders, the light's direction and the background. The words of the command line
// are parsed here ("1=30", "45,60", "203040"); applying them to a loaded model is
// applyPoseSettings.
#pragma once

#include "studio/math.h"
#include "studio/model_instance.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace viewer {

// The light as a user turns it: yaw about the model's up axis (0 from the model's front, +x) and
// pitch above the horizon (90 straight overhead). The games light from straight overhead.
struct LightAngles {
    float yawDegrees = 0;
    float pitchDegrees = 90;
    friend bool operator==(const LightAngles&, const LightAngles&) = default;
};
inline constexpr LightAngles overheadLight{};

// The direction the light travels, in model space (x front, z up): from the light towards the
// model. overheadLight gives (0, 0, -1), the games' light.
Vec3 lightTravel(const LightAngles& light);

struct PoseSettings {
    std::array<std::optional<float>, 4> controllers; // by input slot
    std::optional<float> mouth;
    std::array<std::optional<float>, 2> blends;
    std::optional<LightAngles> light;
};

using Colour = std::array<std::uint8_t, 3>;

// "K=V": an index from 0 to `lastIndex` and a finite number.
bool parseIndexedValue(const std::string& word, int lastIndex, int& index, float& value);
// "YAW,PITCH" in degrees, pitch from -90 to 90.
bool parseLightAngles(const std::string& word, LightAngles& light);
// "RRGGBB", six hexadecimal digits (either case), with or without a leading '#'.
bool parseColour(const std::string& word, Colour& colour);

// What the settings ask of a model that lacks it ("controller 2: homer.mdl has no controller in
// that slot"), or an empty string. Blenders are checked against the sequences they apply to: a
// blender is wanted only when `sequenceMustHaveBlends` (a single sequence is drawn).
std::string settingsProblem(const PoseSettings& settings, const ModelInstance& instance,
                            const std::string& fileName, bool sequenceMustHaveBlends);

// Sets the controllers and the mouth (once, after loading); the blenders of the current sequence,
// 0 unless given (after every sequence change); and the light.
void applyControllerSettings(const PoseSettings& settings, ModelInstance& instance);
void applyBlendSettings(const PoseSettings& settings, ModelInstance& instance);
void applyLightSettings(const PoseSettings& settings);
// Turns the light the renderer uses (studio lighting's lightSourceDirection).
void setLight(const LightAngles& light);

} // namespace viewer
