// Our export of the games' character, recoded as other tools write glTF: quantized and
// meshopt-compressed by glTF-Transform and gltfpack, Draco-compressed by glTF-Transform (the npm
// tools pinned in tests/gltf). Each converts, and at the first, middle and last frame of every
// sequence poses like the conversion of the export itself: no vertex of either farther than 0.5%
// of the character's height from the other's nearest. (gltfpack drops our extras and resamples
// at 30 per second: the middle and last frames are compared where both rates have them.)
#include "posed_model.h"
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace testsupport;

namespace {

const std::string bin = QUORVEL_BIN_DIR;
const std::string tools = QUORVEL_SOURCE_DIR "/tests/gltf/node_modules/.bin/";

struct Recoding {
    const char* name;
    std::vector<std::string> command; // IN and OUT stand for the files
};

void PrintTo(const Recoding& c, std::ostream* os) {
    *os << c.name;
}

class RecodedExport : public ::testing::TestWithParam<Recoding> {};

// The factor a conversion says it scaled the character by (1 when it says none).
double scaleSaid(const std::string& out) {
    const std::size_t at = out.find("scaled by ");
    return at == std::string::npos ? 1.0 : std::stod(out.substr(at + 10));
}

std::vector<Vec3> unscaled(std::vector<Vec3> v, double factor) {
    for (Vec3& p : v) p = {float(p.x / factor), float(p.y / factor), float(p.z / factor)};
    return v;
}

std::string convert(const std::string& in, const std::string& out, ExitResult& result) {
    ChildProcess child({bin + "/mdlconvert", in, out});
    result = child.wait(120s);
    return child.output() + child.errorOutput();
}

TEST_P(RecodedExport, ConvertsAndPosesLikeTheExport) {
    const Recoding& r = GetParam();
    ScratchDir dir("mdlconvert-recoded");
    ExitResult result;
    runCommand({bin + "/mdlconvert", QUORVEL_RUN_DIR "/homer.mdl", dir.file("homer.glb")}, {}, 60s,
               &result);
    ASSERT_EQ(result.status, 0);
    std::vector<std::string> command;
    for (const std::string& arg : r.command)
        command.push_back(arg == "IN"    ? dir.file("homer.glb")
                          : arg == "OUT" ? dir.file("recoded.glb")
                                         : arg);
    command[0] = tools + command[0];
    ASSERT_TRUE(std::filesystem::exists(command[0]))
        << command[0] << " (scripts/install-deps.sh installs it)";
    ChildProcess tool(command, dir.path().string());
    ASSERT_EQ(tool.wait(120s).status, 0) << tool.output() << tool.errorOutput();

    const std::string plainOut = convert(dir.file("homer.glb"), dir.file("plain.mdl"), result);
    ASSERT_EQ(result.status, 0) << plainOut;
    const std::string out = convert(dir.file("recoded.glb"), dir.file("recoded.mdl"), result);
    ASSERT_EQ(result.status, 0) << out;
    // Our export keeps its units; a file that lost our extras is scaled to the games' height, by
    // the factor it says. Both are compared in the file's units.
    const double plainScale = scaleSaid(plainOut), recodedScale = scaleSaid(out);

    const posedmodel::Posed rest = posedmodel::pose(dir.file("plain.mdl"), 0, 0);
    ASSERT_FALSE(rest.vertices.empty());
    const auto [low, high] =
        std::minmax_element(rest.vertices.begin(), rest.vertices.end(),
                            [](const Vec3& a, const Vec3& b) { return a.z < b.z; });
    const double bound = 0.005 * (high->z - low->z);
    ASSERT_GT(bound, 0.1);
    const posedmodel::Posed recodedRest = posedmodel::pose(dir.file("recoded.mdl"), 0, 0);
    ASSERT_EQ(recodedRest.sequences, rest.sequences);
    int compared = 0;
    for (int s = 0; s < rest.sequences; ++s) {
        const int last = std::max(rest.frames[std::size_t(s)] - 1, 0);
        // The recoded frame at the same time, where it is a stored frame.
        const double ratio = recodedRest.rates[std::size_t(s)] / rest.rates[std::size_t(s)];
        for (const int frame : {0, last / 2, last}) {
            const double other = frame * ratio;
            if (std::fabs(other - std::round(other)) > 1e-3) continue;
            const auto a = posedmodel::pose(dir.file("plain.mdl"), s, frame);
            const auto b = posedmodel::pose(dir.file("recoded.mdl"), s, int(std::lround(other)));
            EXPECT_LT(posedmodel::apart(unscaled(a.vertices, plainScale),
                                        unscaled(b.vertices, recodedScale), 4 * bound),
                      bound)
                << "sequence " << s << " frame " << frame;
            ++compared;
        }
    }
    EXPECT_GE(compared, 2 * rest.sequences);
}

const Recoding recodings[] = {
    {"GltfTransformQuantize", {"gltf-transform", "quantize", "IN", "OUT"}},
    {"GltfTransformMeshopt", {"gltf-transform", "meshopt", "IN", "OUT"}},
    {"GltfTransformDraco", {"gltf-transform", "draco", "IN", "OUT"}},
    {"Gltfpack", {"gltfpack", "-i", "IN", "-o", "OUT"}},
    {"GltfpackCompressed", {"gltfpack", "-cc", "-i", "IN", "-o", "OUT"}},
};

INSTANTIATE_TEST_SUITE_P(Tools, RecodedExport, ::testing::ValuesIn(recodings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
