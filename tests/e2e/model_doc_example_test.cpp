// The worked example of docs/model-files.md, run as a reader would run it: the code in the doc is
// the file that is built, and the model it writes is one mdlinfo calls valid and mdlview draws.
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace testsupport;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ModelDocExample, WritesAOneQuadModelThatMdlinfoCallsValid) {
    const std::string doc = readText(QUORVEL_SOURCE_DIR "/docs/model-files.md");
    const std::string code = readText(QUORVEL_SOURCE_DIR "/docs/examples/quad_model.cpp");
    ASSERT_FALSE(code.empty());
    EXPECT_NE(doc.find("```cpp\n" + code + "```\n"), std::string::npos)
        << "the doc's example is not docs/examples/quad_model.cpp";

    ScratchDir dir("model-doc-example");
    ChildProcess example({QUORVEL_EXAMPLE}, dir.path().string());
    ASSERT_EQ(example.wait(20s).status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir.file("quad.mdl")));

    ExitResult info;
    const std::string report =
        runCommand({QUORVEL_BIN_DIR "/mdlinfo", dir.file("quad.mdl")}, {}, 20s, &info);
    EXPECT_EQ(info.status, 0) << report;
    EXPECT_NE(report.find("verdict: valid"), std::string::npos) << report;

    ExitResult shot;
    runCommand({QUORVEL_BIN_DIR "/mdlview", "--shot", dir.file("quad.png"), "--size", "80x60",
                dir.file("quad.mdl")},
               {{"DISPLAY", ""}}, 60s, &shot);
    EXPECT_EQ(shot.status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("quad.png")));
}

} // namespace
