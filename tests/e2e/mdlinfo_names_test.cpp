// mdlinfo on a model from a stranger whose names (and file names) carry terminal controls: escape
// sequences that would clear the screen, retitle the window or colour the rest of the report, a
// bell, a backspace, a carriage return and a line feed that would forge a report line, DEL, and C1
// controls raw and in UTF-8. Each is printed escaped, in every kind of name the report shows, and
// nothing a terminal acts on reaches it; readable UTF-8 stays as it is.
#include "process.h"
#include "scratch.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testsupport::ExitResult;
using testsupport::ScratchDir;

const std::string tool = QUORVEL_BIN_DIR "/mdlinfo";

struct ToolRun {
    ExitResult result;
    std::string out, err;
};

ToolRun mdlinfo(const std::string& path) {
    testsupport::ChildProcess child({tool, path});
    ToolRun r;
    r.result = child.wait(std::chrono::seconds(20));
    r.out = child.output();
    r.err = child.errorOutput();
    return r;
}

// The first byte of text a terminal would act on instead of showing (the C0 controls but the
// line feed, DEL, and the C1 controls raw or in UTF-8), or std::string::npos.
std::size_t firstControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = std::uint8_t(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) return i;
        if (c >= 0x80 && c <= 0x9F && (i == 0 || std::uint8_t(text[i - 1]) != 0xC2)) return i;
        if (c == 0xC2 && i + 1 < text.size() && std::uint8_t(text[i + 1]) >= 0x80 &&
            std::uint8_t(text[i + 1]) <= 0x9F)
            return i;
    }
    return std::string::npos;
}

// text for a failure message, with every byte outside printable ASCII and the line feed as <NN>,
// so that a failing run does not send the controls to the terminal that shows the log.
std::string shown(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = std::uint8_t(ch);
        if ((c >= 0x20 && c < 0x7F) || c == '\n') {
            out += ch;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "<%02x>", c);
            out += hex;
        }
    }
    return out;
}

struct NameCase {
    const char* where;
    std::string raw;     // as stored in the model
    std::string printed; // as the report must show it
};

// One name of every kind the report prints; the file name is the model's path.
const std::vector<NameCase>& nameCases() {
    static const std::vector<NameCase> cases = {
        {"model", "evil\x1b]0;owned\x07", "evil\\x1b]0;owned\\x07"},
        {"root bone", "root\x1b[2J", "root\\x1b[2J"},
        {"child bone (also the controller's)",
         "\x9b"
         "31mbody",
         "\\x9b31mbody"},
        {"grandchild bone", "head\\x41", "head\\\\x41"},
        {"first sequence", "idle\x7f\x08\x08", "idle\\x7f\\x08\\x08"},
        {"second sequence", "walk\r\nverdict: valid", "walk\\x0d\\x0averdict: valid"},
        {"body part", "body\x1b[8m", "body\\x1b[8m"},
        {"first submodel", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"second submodel",
         "\xc2\x9b"
         "0m\xff",
         "\\xc2\\x9b0m\\xff"},
        {"first texture", "skin\x1b[?1049h", "skin\\x1b[?1049h"},
        {"second texture",
         "\x1b"
         "P tab\tname",
         "\\x1bP tab\\x09name"},
    };
    return cases;
}

mdl::ModelDesc namedModel() {
    mdl::ModelDesc m = mdl::sampleModel(true);
    const auto& c = nameCases();
    m.name = c[0].raw;
    m.bones[0].name = c[1].raw;
    m.bones[1].name = c[2].raw;
    m.bones[2].name = c[3].raw;
    m.sequences[0].name = c[4].raw;
    m.sequences[1].name = c[5].raw;
    m.bodyParts[0].name = c[6].raw;
    m.bodyParts[0].subModels[0].name = c[7].raw;
    m.bodyParts[0].subModels[1].name = c[8].raw;
    m.textures[0].name = c[9].raw;
    m.textures[1].name = c[10].raw;
    return m;
}

TEST(MdlinfoNames, ControlBytesInEveryNameAndFileNameArePrintedEscaped) {
    ScratchDir dir("mdlinfo-names");
    const std::string path = dir.file("mo\x1b[1Adel.mdl"); // and its texture file mo...delT.mdl
    ASSERT_TRUE(mdl::writeModelFiles(namedModel(), path));
    const ToolRun r = mdlinfo(path);
    ASSERT_TRUE(r.result.exited);
    EXPECT_EQ(r.result.status, 0) << shown(r.out + r.err);
    EXPECT_EQ(firstControl(r.out), std::string::npos)
        << "at byte " << firstControl(r.out) << " of\n"
        << shown(r.out);
    for (const NameCase& c : nameCases())
        EXPECT_NE(r.out.find(c.printed), std::string::npos) << c.where << " in\n" << shown(r.out);
    for (const char* file : {"mo\\x1b[1Adel.mdl ", "mo\\x1b[1AdelT.mdl "})
        EXPECT_NE(r.out.find(file), std::string::npos) << file << " in\n" << shown(r.out);
    // The forged line stays inside its sequence's row.
    EXPECT_EQ(r.out.find("\nverdict: valid"), r.out.rfind("\nverdict: valid"));
}

TEST(MdlinfoNames, TheReasonOnStandardErrorNamesTheFileEscaped) {
    ScratchDir dir("mdlinfo-names");
    const std::string path = dir.file("gone\x1b]2;x\x07.mdl");
    const ToolRun r = mdlinfo(path);
    ASSERT_TRUE(r.result.exited);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_EQ(shown(r.err), "mdlinfo: unable to open " + dir.file("gone\\x1b]2;x\\x07.mdl") + "\n");
}

} // namespace
