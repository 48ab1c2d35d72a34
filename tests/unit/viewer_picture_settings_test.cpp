// What a picture made without a display may set: the command-line words for controllers, mouth,
// blenders, light, background, transparency and texture export; the checks against a model; the
// layout of sheets; and the textures a skin family exports.
#include "viewer/pose_options.h"
#include "viewer/sheet_layout.h"
#include "viewer/texture_export.h"
#include "viewer/viewer_options.h"

#include "studio/lighting.h"
#include "studio/model_files.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace viewer;

// A repeated --controller is accepted when each one names another slot; the same slot twice is a
// mistake, tested below.
TEST(ViewerPictureOptions, AcceptedSettings) {
    const auto parsed =
        parseOptions({"--shot", "a.png", "--controller", "0=12.5", "--controller", "3=-4",
                      "--mouth", "0.5", "--blend", "1=20", "--light", "45,-30", "--background",
                      "#0A10fF", "--transparent", "m.mdl"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& o = *parsed.options;
    // Comparing an optional with a number checks both that it is set and what it holds, because an
    // empty optional equals no number.
    EXPECT_EQ(o.pose.controllers[0], 12.5f);
    // Slots that were not named stay empty instead of becoming 0, so that later steps can tell
    // "not given" from a real 0.
    EXPECT_FALSE(o.pose.controllers[1]);
    EXPECT_FALSE(o.pose.controllers[2]);
    EXPECT_EQ(o.pose.controllers[3], -4.0f);
    EXPECT_EQ(o.pose.mouth, 0.5f);
    EXPECT_FALSE(o.pose.blends[0]);
    EXPECT_EQ(o.pose.blends[1], 20.0f);
    EXPECT_EQ(o.pose.light, (LightAngles{45, -30}));
    EXPECT_EQ(o.background, (Colour{0x0A, 0x10, 0xFF}));
    EXPECT_TRUE(o.transparent);

    // With a numbered sequence a sheet must be given --frames; with "all" it may be left out, and
    // a default above 1 is filled in.
    const auto all = parseOptions({"--sheet", "s.png", "--sequence", "all", "m.mdl"});
    ASSERT_TRUE(all.options) << all.error;
    EXPECT_TRUE(all.options->allSequences);
    EXPECT_GT(all.options->frames, 1);
    // A row of an all-sequence sheet is one cell per frame: 32 of 256 fit, 33 do not.
    EXPECT_TRUE(
        parseOptions({"--sheet", "s.png", "--sequence", "all", "--frames", "32", "m.mdl"}).options);
    // 33 cells of the default width 256 make a row of 8448, over 8192. A sheet of one sequence
    // could hold 33 frames, because it folds them into a grid.
    EXPECT_FALSE(
        parseOptions({"--sheet", "s.png", "--sequence", "all", "--frames", "33", "m.mdl"}).options);

    const auto textures = parseOptions({"--textures", "out", "--skin", "1", "m.mdl"});
    ASSERT_TRUE(textures.options) << textures.error;
    EXPECT_EQ(textures.options->mode, Mode::textures);
    EXPECT_EQ(textures.options->texturesFolder, "out");
    EXPECT_EQ(textures.options->skin, 1);
    EXPECT_EQ(textures.options->model, "m.mdl");
}

TEST(ViewerPictureOptions, MistakesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Controllers have slots 0 to 3 and blenders 0 and 1, so 4, -1 and blend 2 fall just outside.
    // Giving a slot twice is refused even when both values agree, as with 0=1. A light pitch may
    // not pass 90 either way, and a background needs exactly six hex digits.
    const std::vector<Case> cases = {
        {{"--controller", "4=1"}, "--controller 4=1"},
        {{"--controller", "-1=1"}, "--controller -1=1"},
        {{"--controller", "1"}, "--controller 1"},
        {{"--controller", "1=x"}, "--controller 1=x"},
        {{"--controller", "=1"}, "--controller =1"},
        {{"--controller", "1=nan"}, "--controller 1=nan"},
        {{"--controller", "1=2", "--controller", "1=3"}, "--controller 1 given twice"},
        {{"--controller"}, "--controller needs a value"},
        {{"--blend", "2=0"}, "--blend 2=0"},
        {{"--blend", "0=1", "--blend", "0=1"}, "--blend 0 given twice"},
        {{"--mouth", "inf"}, "--mouth inf"},
        {{"--light", "10"}, "--light 10"},
        {{"--light", "10,91"}, "--light 10,91"},
        {{"--light", "10,-90.5"}, "--light 10,-90.5"},
        {{"--light", ",5"}, "--light ,5"},
        {{"--background", "12345"}, "--background 12345"},
        {{"--background", "12345g"}, "--background 12345g"},
        {{"--background", "1234567"}, "--background 1234567"},
        {{"--sequence", "all"}, "--sequence all is for --sheet"},
    };
    for (const Case& c : cases) {
        // A complete, valid shot comes first, so the appended case is the one thing wrong. Being
        // last also leaves the bare --controller without a value to take.
        std::vector<std::string> args{"--shot", "a.png", "m.mdl"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto parsed = parseOptions(args);
        EXPECT_FALSE(parsed.options) << c.says;
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    }
    // These commands are written out whole because they need another mode, no mode or another
    // output name than the shot used above.
    for (const auto& [args, says] : std::vector<std::pair<std::vector<std::string>, const char*>>{
             {{"--textures", "d", "--shot", "a.png", "m.mdl"}, "--textures and --shot together"},
             {{"--textures", "d", "--sequence", "1", "m.mdl"}, "--sequence is for pictures"},
             {{"--textures", "d", "--skin", "x", "m.mdl"}, "--skin x"},
             {{"--light", "1,2", "m.mdl"}, "--light only makes pictures"},
             {{"--shot", "a.jpg", "--transparent", "m.mdl"}, "--transparent needs a PNG"}}) {
        const auto parsed = parseOptions(args);
        EXPECT_FALSE(parsed.options) << says;
        EXPECT_NE(parsed.error.find(says), std::string::npos) << parsed.error;
    }
}

TEST(ViewerPictureOptions, LightDirectionFromAngles) {
    // Straight overhead is exactly the games' light.
    const Vec3 overhead = lightTravel(overheadLight);
    // Compared exactly, unlike the cases below: the cosine of a right angle rounded to floating
    // point is not quite 0, so plain trigonometry would leave a tiny x here.
    EXPECT_EQ(overhead.x, 0.0f);
    EXPECT_EQ(overhead.y, 0.0f);
    EXPECT_EQ(overhead.z, -1.0f);
    struct Case {
        LightAngles light;
        // The way the light moves, opposite to where it comes from. Yaw 180 with pitch 45 puts the
        // source behind and above, so the light runs to +x and down, each by the cosine of 45
        // degrees, 0.7071.
        Vec3 travel;
    };
    // From the front (+x) the light travels to -x; from the left (+y, yaw 90) to -y; from below up.
    for (const Case& c :
         {Case{{0, 0}, {-1, 0, 0}}, Case{{90, 0}, {0, -1, 0}},
          Case{{180, 45}, {0.70710678f, 0, -0.70710678f}}, Case{{0, -90}, {0, 0, 1}}}) {
        const Vec3 t = lightTravel(c.light);
        EXPECT_NEAR(t.x, c.travel.x, 1e-6f) << c.light.yawDegrees << "," << c.light.pitchDegrees;
        EXPECT_NEAR(t.y, c.travel.y, 1e-6f) << c.light.yawDegrees << "," << c.light.pitchDegrees;
        EXPECT_NEAR(t.z, c.travel.z, 1e-6f) << c.light.yawDegrees << "," << c.light.pitchDegrees;
    }
    PoseSettings s;
    s.light = LightAngles{0, 0};
    applyLightSettings(s);
    EXPECT_NEAR(lightSourceDirection.x, -1.0f, 1e-6f);
    // Settings without a light put the overhead one back instead of keeping the last. This also
    // leaves the shared direction as it was for tests that run later.
    applyLightSettings(PoseSettings{});
    EXPECT_EQ(lightSourceDirection.z, -1.0f);
}

// The sample model loaded from bytes in memory, together with the textures handed to the uploader
// on the way. The checks in the constructor are EXPECT because googletest's ASSERT returns from
// the function, which a constructor does not allow.
struct Loaded {
    ModelInstance instance;
    std::vector<StoredTexture> stored;
    Loaded() {
        const mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel());
        // Must come before the load: it sets up the recording uploader that currentTextureUploader
        // then passes to the loader.
        rememberTextureUploads(nameTexturesWithoutGl);
        EXPECT_FALSE(loadModelFromBytes(instance, files.main, files.texture, files.groups,
                                        currentTextureUploader()));
        // Taken down right after the load so that it does not stay in place for other tests; the
        // recorded textures are still there to be taken on the next line.
        setTextureUploader(nullptr);
        stored = takeStoredTextures();
    }
};

// The sample model: a rotation controller (-30..30) on slot 0, a mouth, blenders on the walk only.
TEST(ViewerPictureOptions, SettingsCheckedAndAppliedAgainstTheModel) {
    Loaded m;
    PoseSettings s;
    // An empty string means no problem, and settings with nothing given pass on any sequence.
    EXPECT_EQ(settingsProblem(s, m.instance, "m.mdl", true), "");
    s.controllers[0] = 30.0f;
    s.mouth = 1.0f;
    EXPECT_EQ(settingsProblem(s, m.instance, "m.mdl", true), "");
    applyControllerSettings(s, m.instance);
    // The range -30..30 is spread over a byte, so its upper end 30 gives 255. The mouth has its
    // own scale, where 1.0 gives 64.
    EXPECT_EQ(m.instance.controllerBytes[0], 255);
    EXPECT_EQ(m.instance.mouthByte, 64);

    // The walk has blender 0 (-45..45) only.
    s.blends[0] = 45.0f;
    // Blends are checked against the selected sequence, so the same settings fail on sequence 0
    // and pass on sequence 1.
    m.instance.selectSequence(0);
    EXPECT_NE(settingsProblem(s, m.instance, "m.mdl", true).find("blend 0: sequence 0"),
              std::string::npos);
    // With the last argument false the blend is not held against the sequence, and the same
    // settings pass.
    EXPECT_EQ(settingsProblem(s, m.instance, "m.mdl", false), "");
    m.instance.selectSequence(1);
    EXPECT_EQ(settingsProblem(s, m.instance, "m.mdl", true), "");
    applyBlendSettings(s, m.instance);
    EXPECT_EQ(m.instance.blendBytes[0], 255);
    s.blends[0].reset();
    applyBlendSettings(s, m.instance); // not given: 0, the middle of the range
    // 0 lies halfway in -45..45, which is 127.5 of 255, cut down to 127. The earlier 255 is
    // overwritten, not kept.
    EXPECT_EQ(m.instance.blendBytes[0], 127);
    s.blends[1] = 1.0f;
    EXPECT_NE(settingsProblem(s, m.instance, "m.mdl", true).find("blend 1: sequence 1"),
              std::string::npos);
    // Cleared so that the controller set next is the one problem left, since the whole message is
    // compared.
    s.blends[1].reset();

    s.controllers[2] = 1.0f;
    EXPECT_EQ(settingsProblem(s, m.instance, "m.mdl", true),
              "controller 2: m.mdl has no controller in that slot");
}

TEST(ViewerSheetLayout, AllSequencesGiveOneLabelledRowEach) {
    // The third value is the frame count, which the labels print: 1 for idle and 5 for walk.
    const std::vector<SequenceFacts> list = {{"idle", 10, 1, 1}, {"walk", 30, 5, 2}};
    const SheetLayout all = allSequencesLayout(list, 4, 100, 80);
    const int band = rowBandHeight(1);
    EXPECT_EQ(all.width, 400);
    EXPECT_EQ(all.height, 2 * (band + 80));
    ASSERT_EQ(all.rowLabels.size(), 2u);
    EXPECT_EQ(all.rowLabels[0].text, "0 idle (1 frame)");
    EXPECT_EQ(all.rowLabels[1].text, "1 walk (5 frames)");
    // The second row starts after one band and one cell height, and its label sits one pixel below
    // that start.
    EXPECT_EQ(all.rowLabels[1].top, band + 80 + 1);
    ASSERT_EQ(all.cells.size(), 8u);
    EXPECT_EQ(all.cells[0].top, band);
    // Cells run row by row, four to a row, so cell 5 is the second cell of the walk. Its top lies
    // below two bands and one row of pictures.
    EXPECT_EQ(all.cells[5].sequence, 1);
    EXPECT_EQ(all.cells[5].left, 100);
    EXPECT_EQ(all.cells[5].top, 2 * band + 80);
    // A spread that ended on the walk's last frame, 4, would put 4/3 in this cell instead of 1.
    EXPECT_FLOAT_EQ(all.cells[5].frame, 1.0f);
    // The band holds the label's box wherever the scale goes.
    for (int scale : {1, 2, 5}) EXPECT_GE(rowBandHeight(scale), (7 + 4) * scale + 2 * scale);

    // Five cells take three columns and two rows, 3 * 10 by 2 * 20, with the sixth place left
    // empty. Cell 4 is the middle of the second row, and without labels no band is added to the
    // height.
    const SheetLayout grid = sequenceSheetLayout(list, 1, 5, 10, 20);
    EXPECT_EQ(grid.width, 30);
    EXPECT_EQ(grid.height, 40);
    ASSERT_EQ(grid.cells.size(), 5u);
    EXPECT_EQ(grid.cells[4].left, 10);
    EXPECT_EQ(grid.cells[4].top, 20);
    EXPECT_TRUE(grid.rowLabels.empty());
}

TEST(ViewerTextureExport, SkinFamilyTexturesAndTheirFiles) {
    Loaded m;
    ASSERT_EQ(m.stored.size(), 2u);
    EXPECT_EQ(m.stored[1].name, "chrome");
    // The list gives, slot by slot, the texture a family shows, so family 1 has the same two in
    // swapped order. A family the model does not have gives an empty list.
    EXPECT_EQ(skinFamilyTextures(m.instance, 0), (std::vector<int>{0, 1}));
    EXPECT_EQ(skinFamilyTextures(m.instance, 1), (std::vector<int>{1, 0}));
    EXPECT_TRUE(skinFamilyTextures(m.instance, 2).empty());

    // Each texel's palette colour, the stored top row at the picture's top.
    const StoredTexture& t = m.stored[0];
    const pictures::Raster p = texturePicture(t);
    ASSERT_EQ(p.width, t.width);
    ASSERT_EQ(p.height, t.height);
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{t.width - 1, 0}, std::pair{0, t.height - 1}}) {
        // A pixel is an index into a palette of three bytes a colour, so index 5 starts at byte
        // 15. The picture's row 0 is its bottom one, hence the turned y in the comparison.
        const std::uint8_t* c = t.palette + 3 * t.pixels[std::size_t(y * t.width + x)];
        EXPECT_EQ(p.get(x, t.height - 1 - y), (pictures::Rgb{c[0], c[1], c[2]})) << x << "," << y;
    }

    // A .bmp ending is dropped, then each dot, slash or space left becomes one underscore, so no
    // path separator remains and the file cannot land outside its folder. An empty name gets a
    // stand-by word, as a file needs some name.
    for (const auto& [name, safe] :
         std::vector<std::pair<std::string, std::string>>{{"body.bmp", "body"},
                                                          {"../../etc/passwd", "______etc_passwd"},
                                                          {"a b/c.d.bmp", "a_b_c_d"},
                                                          {"", "texture"},
                                                          {".hidden", "_hidden"},
                                                          {"Face-01_X", "Face-01_X"}})
        EXPECT_EQ(safeFileName(name), safe) << name;
    // The number in front keeps textures apart whose names come out alike, as "a b" and "a_b" do.
    EXPECT_EQ(texturePngName({3, "skin.bmp"}), "3-skin.png");
}

} // namespace
