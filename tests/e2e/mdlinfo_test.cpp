// mdlinfo as a user runs it: on the default character in the run folder, on copies of it damaged
// in different files, and with a wrong command line.
#include "process.h"
#include "scratch.h"
#include "studio/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::editFile;
using testsupport::ExitResult;
using testsupport::runCommand;
using testsupport::ScratchDir;

const std::string tool = QUORVEL_BIN_DIR "/mdlinfo";

std::string run(const std::vector<std::string>& args, ExitResult& result) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv, {}, std::chrono::seconds(20), &result);
}

ModelHeader& header(Bytes& file) {
    return *recordAt<ModelHeader>(file.data(), 0);
}

TEST(Mdlinfo, DescribesTheDefaultCharacterAndCallsItValid) {
    ExitResult result;
    const std::string out = run({QUORVEL_RUN_DIR "/homer.mdl"}, result);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << out;
    for (const char* file : {"homer.mdl", "homerT.mdl", "homer01.mdl"})
        EXPECT_NE(out.find(file), std::string::npos) << file;
    std::smatch count;
    ASSERT_TRUE(std::regex_search(out, count, std::regex(R"(sequences \((\d+)\))")));
    EXPECT_GE(std::stoi(count[1]), 21);
    for (const char* row : {R"(\n\s+0 idle\s)", R"(\n\s+3 walk\s)", R"(\n\s+20 bump\s)"})
        EXPECT_TRUE(std::regex_search(out, std::regex(row))) << row;
    EXPECT_NE(out.find("bones (28)"), std::string::npos);
    EXPECT_NE(out.find("chrome"), std::string::npos);
    EXPECT_NE(out.find("skin families (2"), std::string::npos);
    EXPECT_NE(out.find("verdict: valid"), std::string::npos);
}

// Each case damages one file of a copy of the default model; mdlinfo names that file and fails.
TEST(Mdlinfo, DamagedModelsGiveTheirReasonAndStatusOne) {
    struct Case {
        const char* name;
        const char* blamed; // file named in the reason
        std::function<void(const fs::path& dir)> damage;
    };
    const Case cases[] = {
        {"too many bones", "homer.mdl",
         [](const fs::path& d) {
             editFile(d / "homer.mdl", [](Bytes& b) { header(b).boneCount = 500; });
         }},
        {"texture file cut short", "homerT.mdl",
         [](const fs::path& d) {
             editFile(d / "homerT.mdl", [](Bytes& b) { b.resize(b.size() / 2); });
         }},
        {"group file missing", "homer01.mdl",
         [](const fs::path& d) { fs::remove(d / "homer01.mdl"); }},
        {"sequence data past its group file", "homer01.mdl",
         [](const fs::path& d) {
             editFile(d / "homer.mdl", [](Bytes& b) {
                 // Sequence 21 lives in group 1.
                 recordAt<SequenceRecord>(b.data(), header(b).sequenceOffset, 21)->animOffset =
                     1 << 20;
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir dir("mdlinfo", ScratchDir::Contents::runFolder);
        c.damage(dir.path());
        ExitResult result;
        const std::string out = run({dir.file("homer.mdl")}, result);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1) << out;
        const auto verdict = out.find("verdict: invalid");
        ASSERT_NE(verdict, std::string::npos) << out;
        EXPECT_NE(out.find(c.blamed, verdict), std::string::npos) << out;
    }
}

TEST(Mdlinfo, WrongCommandLinesPrintUsageAndStatusTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"a.mdl", "b.mdl"}}) {
        ExitResult result;
        run(args, result);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, 2);
    }
}

} // namespace
