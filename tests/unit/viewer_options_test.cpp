// mdlview's command line: what each accepted form sets, and the line each mistake gets.
#include "viewer/viewer_options.h"

#include <gtest/gtest.h>

namespace {

using viewer::Mode;
using viewer::parseOptions;

// A parse gives either options or an error line. Each accepted form is therefore held by
// ASSERT_TRUE before its options are dereferenced, since reading an empty optional is undefined.
TEST(ViewerOptions, AcceptedFormsAndTheirDefaults) {
    const auto window = parseOptions({"my.mdl"});
    ASSERT_TRUE(window.options);
    EXPECT_EQ(window.options->mode, Mode::interactive);
    EXPECT_EQ(window.options->model, "my.mdl");

    // The model's name stands between options here, and -120 and -89 follow an option that takes a
    // value, so they are read as its value and not as options of their own.
    const auto shot =
        parseOptions({"--shot", "a.png", "x.mdl", "--sequence", "walk", "--frame", "2.5", "--yaw",
                      "-120", "--pitch", "-89", "--skin", "1", "--body", "3", "--grid"});
    ASSERT_TRUE(shot.options) << shot.error;
    const viewer::Options& o = *shot.options;
    EXPECT_EQ(o.mode, Mode::shot);
    EXPECT_EQ(o.output, "a.png");
    EXPECT_EQ(o.model, "x.mdl");
    EXPECT_EQ(*o.sequence, "walk");
    EXPECT_FLOAT_EQ(*o.frame, 2.5f);
    EXPECT_FLOAT_EQ(o.yawDegrees, -120.0f);
    EXPECT_FLOAT_EQ(o.pitchDegrees, -89.0f);
    EXPECT_EQ(o.skin, 1);
    EXPECT_EQ(o.body, 3);
    EXPECT_TRUE(o.grid);
    // No --size was given, so these are the defaults of a single shot; a sheet starts from 256 x
    // 256 instead, and there the size is that of one cell.
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);

    const auto sheet =
        parseOptions({"--sheet", "s.png", "--sequence", "3", "--frames", "7", "m.mdl"});
    ASSERT_TRUE(sheet.options) << sheet.error;
    EXPECT_EQ(sheet.options->mode, Mode::sheet);
    EXPECT_EQ(sheet.options->frames, 7);
    EXPECT_EQ(sheet.options->width, 256);
    EXPECT_EQ(sheet.options->height, 256);

    // Help is asked for without a model, which would otherwise be the "no model file given"
    // mistake.
    EXPECT_TRUE(parseOptions({"--help"}).help);
}

// The picture limit at its edge: 8192 a side is allowed, one more is not; a sheet's whole size too.
TEST(ViewerOptions, SizesAtThePictureLimit) {
    auto size = [](const std::string& s) {
        return parseOptions({"--shot", "a.png", "--size", s, "m.mdl"});
    };
    EXPECT_TRUE(size("8192x1").options);
    EXPECT_TRUE(size("1x8192").options);
    // Besides the limit, the size must be two positive whole numbers around one x: a zero, a sign,
    // an absent side, a third part, a leading space or an exponent is refused.
    for (const char* bad : {"8193x1", "1x8193", "0x10", "10x0", "-5x10", "10x", "x10", "10",
                            "10x10x", " 10x10", "1e3x10"})
        EXPECT_FALSE(size(bad).options) << bad;
    EXPECT_NE(size("0x10").error.find("--size 0x10"), std::string::npos);

    auto sheet = [](const std::string& frames, const std::string& s) {
        return parseOptions(
            {"--sheet", "a.png", "--sequence", "0", "--frames", frames, "--size", s, "m.mdl"});
    };
    // 1024 cells lie in 32 x 32: 32 x 256 = 8192 fits, 32 x 257 does not.
    EXPECT_TRUE(sheet("1024", "256x256").options);
    // 32 columns of 257 make 8224, over 8192, though one cell is far below the limit; the next
    // line does the same with the height.
    EXPECT_FALSE(sheet("1024", "257x256").options);
    EXPECT_FALSE(sheet("1024", "256x257").options);
    // Even in a single row 1025 cells of one pixel would fit the picture, so this is refused by
    // the cap on the number of frames, which is 1024.
    EXPECT_FALSE(sheet("1025", "1x1").options);
    // The column count is the square root rounded up: 4 cells fill 2 columns, and a fifth needs 3.
    EXPECT_EQ(viewer::sheetColumns(1), 1);
    EXPECT_EQ(viewer::sheetColumns(4), 2);
    EXPECT_EQ(viewer::sheetColumns(5), 3);
    EXPECT_EQ(viewer::sheetColumns(1024), 32);
}

TEST(ViewerOptions, MistakesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The C library's number parsing takes nan and inf as numbers, so those rows hold that a value
    // must also be finite; 1x holds that the whole text must be a number.
    const std::vector<Case> cases = {
        {{}, "no model file given"},
        {{"--shot", "a.png"}, "no model file given"},
        {{"a.mdl", "b.mdl"}, "more than one model file"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--sequence", "1"}, "--sequence only makes pictures"},
        {{"--shot"}, "--shot needs a value"},
        {{"--shot", "a.png", "--sheet", "b.png"}, "--shot and --sheet together"},
        {{"--shot", "a.png", "--shot", "b.png"}, "--shot given twice"},
        {{"--shot", "a.png", "--frame", "-1"}, "--frame -1"},
        {{"--shot", "a.png", "--frame", "nan"}, "--frame nan"},
        {{"--shot", "a.png", "--frame", "1x"}, "--frame 1x"},
        {{"--shot", "a.png", "--pitch", "89.5"}, "--pitch 89.5"},
        {{"--shot", "a.png", "--yaw", "inf"}, "--yaw inf"},
        {{"--shot", "a.png", "--skin", "-1"}, "--skin -1"},
        {{"--shot", "a.png", "--body", "1.5"}, "--body 1.5"},
        {{"--shot", "a.png", "--frames", "3"}, "--frames is for --sheet"},
        {{"--sheet", "a.png", "--frames", "3"}, "--sheet needs --sequence"},
        {{"--sheet", "a.png", "--sequence", "0"}, "--sheet needs --frames"},
        {{"--sheet", "a.png", "--sequence", "0", "--frames", "0"}, "--frames 0"},
        {{"--sheet", "a.png", "--sequence", "0", "--frames", "2", "--frame", "1"},
         "--frame is for --shot"},
    };
    // Taken by value because the model's name is inserted into the arguments. It goes in front so
    // that a lone --shot stays last and really has no value; behind it, the name would become that
    // value.
    for (Case c : cases) {
        // Every mistake but the missing model is made with a model named.
        if (std::string(c.says) != "no model file given") c.args.insert(c.args.begin(), "m.mdl");
        const auto parsed = parseOptions(c.args);
        EXPECT_FALSE(parsed.options) << c.says;
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    }
}

} // namespace
