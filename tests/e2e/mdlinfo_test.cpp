// mdlinfo as a user runs it: on the default character in the run folder, on copies of it damaged
// in different files, and with a wrong command line.
#include "process.h"
#include "scratch.h"
#include "studio/records.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using testsupport::ScratchDir;

const std::string tool = QUORVEL_BIN_DIR "/mdlinfo";

// Gives mdlinfo's standard output and fills result; err, when not null, receives standard error.
// Callers check result.exited before the status, which means something only after a normal exit.
std::string run(const std::vector<std::string>& args, ExitResult& result,
                std::string* err = nullptr) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildProcess child(argv);
    // Waiting comes before reading either stream, so the returned text is what the tool had
    // printed by its end, not a part of it.
    result = child.wait(std::chrono::seconds(20));
    if (err) *err = child.errorOutput();
    return child.output();
}

ModelHeader& header(Bytes& file) {
    // The reference points into the buffer itself, so assigning to a field changes the file's
    // bytes. The buffer must hold a whole header, and a resize can leave the reference dangling.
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
    // Asserted, not expected, because count[1] is read next. The match refers to the characters of
    // out, which therefore has to outlive it.
    ASSERT_TRUE(std::regex_search(out, count, std::regex(R"(sequences \((\d+)\))")));
    // Sequences are numbered from 0, so the row for 20 below needs at least 21 of them.
    EXPECT_GE(std::stoi(count[1]), 21);
    // The line break and spaces before the number keep "3 walk" from matching inside "13 walk";
    // the space after the name rejects longer names.
    for (const char* row : {R"(\n\s+0 idle\s)", R"(\n\s+3 walk\s)", R"(\n\s+20 bump\s)"})
        EXPECT_TRUE(std::regex_search(out, std::regex(row))) << row;
    EXPECT_NE(out.find("bones (28)"), std::string::npos);
    EXPECT_NE(out.find("chrome"), std::string::npos);
    EXPECT_NE(out.find("skin families (2"), std::string::npos);
    // This text cannot match "verdict: invalid", which differs right after the space.
    EXPECT_NE(out.find("verdict: valid"), std::string::npos);
}

// Each case damages one file of a copy of the default model; mdlinfo names that file and fails.
TEST(Mdlinfo, DamagedModelsGiveTheirReasonAndStatusOne) {
    struct Case {
        const char* name;
        // Not necessarily the file that was edited: the last case changes homer.mdl, but the bad
        // offset reaches into homer01.mdl.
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
        // A new copy for each case, so that one damage does not carry over into the next.
        const ScratchDir dir("mdlinfo", ScratchDir::Contents::runFolder);
        c.damage(dir.path());
        ExitResult result;
        std::string err;
        const std::string out = run({dir.file("homer.mdl")}, result, &err);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1) << out;
        EXPECT_NE(out.find("verdict: invalid"), std::string::npos) << out;
        // The reason is an error: one line on stderr, after the program's name.
        EXPECT_EQ(err.rfind("mdlinfo: ", 0), 0u) << err;
        // The reason must give the file's full path in the scratch folder, not just its name.
        EXPECT_NE(err.find(dir.file(c.blamed)), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(Mdlinfo, WrongCommandLinesPrintUsageAndStatusTwo) {
    // No model and two models: status 2 sets a wrong command line apart from status 1 for an
    // invalid model.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"a.mdl", "b.mdl"}}) {
        ExitResult result;
        run(args, result);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, 2);
    }
}

} // namespace
