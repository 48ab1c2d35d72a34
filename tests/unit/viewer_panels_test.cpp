// The pure parts of the window's panel and view keys: the sequence and bone lists and their keys,
// the light's turns and the views, the normals and UV triangles of the sample model, the
// screenshot's name, and loading a model again (its files, the reload decision, the folder's other
// models).
#include "viewer/bone_list.h"
#include "viewer/mesh_overlays.h"
#include "viewer/model_actions.h"
#include "viewer/model_reload.h"
#include "viewer/sequence_list.h"
#include "viewer/view_presets.h"

#include "studio/model_files.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace viewer;
namespace fs = std::filesystem;

struct Loaded {
    ModelInstance instance;
    Loaded() {
        const mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel());
        EXPECT_FALSE(loadModelFromBytes(instance, files.main, files.texture, files.groups,
                                        nameTexturesWithoutGl));
        instance.selectSequence(0);
    }
};

TEST(ViewerSequenceList, WindowOfRowsPagesAndTypedNumbers) {
    // 30 rows in 10 lines: the current one centred where it can be, the ends held.
    EXPECT_EQ(firstVisibleRow(30, 0, 10), 0);
    EXPECT_EQ(firstVisibleRow(30, 5, 10), 0);
    EXPECT_EQ(firstVisibleRow(30, 6, 10), 1);
    EXPECT_EQ(firstVisibleRow(30, 29, 10), 20);
    EXPECT_EQ(firstVisibleRow(8, 7, 10), 0);
    EXPECT_EQ(firstVisibleRow(30, 3, 0), 0);

    EXPECT_EQ(stepWithinList(3, 24, sequencePage), 13);
    EXPECT_EQ(stepWithinList(20, 24, sequencePage), 23);
    EXPECT_EQ(stepWithinList(3, 24, -sequencePage), 0);
    EXPECT_EQ(stepWithinList(0, 0, 1), 0);
    EXPECT_EQ(stepWithinList(5, 24, -2147483647 - 1), 0);

    NumberEntry typed;
    EXPECT_FALSE(typeDigit(typed, 'x'));
    EXPECT_TRUE(typeDigit(typed, '1'));
    EXPECT_TRUE(typeDigit(typed, '2'));
    EXPECT_EQ(*enterNumber(typed, 24), 12);
    EXPECT_TRUE(typed.digits.empty());
    typeDigit(typed, '2'), typeDigit(typed, '4');
    EXPECT_FALSE(enterNumber(typed, 24)) << "24 of 24 sequences is one past the last";
    EXPECT_TRUE(typed.digits.empty());
    for (int i = 0; i < 20; ++i) typeDigit(typed, '9');
    EXPECT_EQ(typed.digits.size(), 9u);
    EXPECT_FALSE(enterNumber(typed, 24));
    typeDigit(typed, '7'), typeDigit(typed, '3');
    eraseDigit(typed);
    EXPECT_EQ(*enterNumber(typed, 24), 7);
    EXPECT_FALSE(enterNumber(typed, 24)) << "nothing typed";
}

TEST(ViewerSequenceList, RowsOfTheSampleModel) {
    const mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel(false, 2));
    ModelInstance m;
    ASSERT_FALSE(
        loadModelFromBytes(m, files.main, files.texture, files.groups, nameTexturesWithoutGl));
    const auto rows = sequenceRows(m, "s.mdl");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name, "walk");
    EXPECT_EQ(rows[1].frames, 5);
    EXPECT_EQ(rows[1].groupFile, "s.mdl");
    EXPECT_EQ(rows[2].groupFile, "s01.mdl");
    const auto lines = sequenceListLines(rows, 1, 10, {});
    ASSERT_EQ(lines.size(), 2u + 3u);
    EXPECT_EQ(lines[3].substr(0, 8), ">   1  w");
    EXPECT_EQ(lines[2][0], ' ');
    EXPECT_NE(lines[4].find("s01.mdl"), std::string::npos);
    // A window smaller than the list says which rows it shows.
    const auto some = sequenceListLines(rows, 2, 2, {"1"});
    EXPECT_NE(some.front().find(": 1"), std::string::npos);
    EXPECT_EQ(some.back(), "  (1-2 of 3)");
}

TEST(ViewerBoneList, NamesSelectionAndAxes) {
    EXPECT_EQ(printableName("spine\0xx", 8), "spine");
    EXPECT_EQ(printableName("abcd", 4), "abcd");
    EXPECT_EQ(printableName("a\x01"
                            "b",
                            3),
              "");
    EXPECT_EQ(printableName("\xff\xfe", 2), "");
    EXPECT_EQ(stepBone(-1, 3, +1), 0);
    EXPECT_EQ(stepBone(-1, 3, -1), 2);
    EXPECT_EQ(stepBone(2, 3, +1), 0);
    EXPECT_EQ(stepBone(0, 3, -1), 2);
    EXPECT_EQ(stepBone(5, 3, +1), 0);
    EXPECT_EQ(stepBone(0, 0, +1), -1);

    Loaded m;
    const auto rows = boneRows(m.instance);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].parent, -1);
    EXPECT_EQ(rows[2].parent, 1);
    const auto lines = boneListLines(rows, 2, 10);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4][0], '>');
    EXPECT_NE(lines[2].find("root"), std::string::npos);

    // The axes are the bone's rotation columns, of unit length, at its joint.
    normalSegments(m.instance, 1.0f); // poses the model
    for (int b = 0; b < 3; ++b) {
        const BoneAxes a = boneAxes(b);
        for (const Vec3& v : a.axis) EXPECT_NEAR(dot(v, v), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(a.axis[0], a.axis[1]), 0.0f, 1e-5f);
    }
}

TEST(ViewerViews, LightTurnsAndViewAngles) {
    LightAngles light;
    turnLight(light, -15, 0);
    EXPECT_FLOAT_EQ(light.yawDegrees, -15);
    turnLight(light, 200, 0);
    EXPECT_FLOAT_EQ(light.yawDegrees, -175);
    turnLight(light, -5, 0);
    EXPECT_FLOAT_EQ(light.yawDegrees, 180);
    turnLight(light, 0, 30);
    EXPECT_FLOAT_EQ(light.pitchDegrees, 90) << "held overhead";
    turnLight(light, 0, -200);
    EXPECT_FLOAT_EQ(light.pitchDegrees, -90) << "held below";

    OrbitCamera camera;
    applyView(camera, View::front);
    EXPECT_EQ(camera.yawDegrees, 0.0f);
    EXPECT_EQ(camera.pitchDegrees, 0.0f);
    // The front view's eye lies on the model's +x side, the side view's on its +y (world -z).
    camera.distance = 10;
    EXPECT_GT(eyePosition(camera).x, 9.9f);
    applyView(camera, View::side);
    EXPECT_LT(eyePosition(camera).z, -9.9f);
    applyView(camera, View::top);
    EXPECT_GT(eyePosition(camera).y, 9.9f);
    applyView(camera, View::reset);
    EXPECT_EQ(camera.yawDegrees, defaultYaw);
    EXPECT_EQ(camera.pitchDegrees, defaultPitch);
}

TEST(ViewerMeshOverlays, NormalsAndUvTrianglesOfTheSampleModel) {
    Loaded m;
    // The full submodel: 9 distinct vertex and normal pairs in its strips and fan.
    const auto segments = normalSegments(m.instance, 2.0f);
    ASSERT_EQ(segments.size(), 9u);
    for (const Segment& s : segments) {
        const Vec3 d{s.to.x - s.from.x, s.to.y - s.from.y, s.to.z - s.from.z};
        EXPECT_NEAR(std::sqrt(dot(d, d)), 2.0f, 1e-4f);
    }
    // Skin family 0 shows texture 0 on slot 0 (the strip's two triangles) and texture 1 on slot 1
    // (the fan, the second strip and the bare submodel's triangle); family 1 swaps them.
    const auto checker = uvTriangles(m.instance, 0);
    ASSERT_EQ(checker.size(), 2u);
    EXPECT_EQ(checker[0].st, (std::array<float, 6>{0, 0, 4, 0, 0, 2}));
    EXPECT_EQ(checker[1].st, (std::array<float, 6>{4, 0, 0, 2, 4, 2}));
    EXPECT_EQ(uvTriangles(m.instance, 1).size(), 3u);
    m.instance.skinFamily = 1;
    EXPECT_EQ(uvTriangles(m.instance, 0).size(), 3u);
    EXPECT_EQ(uvTriangles(m.instance, 1).size(), 2u);
    EXPECT_TRUE(uvTriangles(m.instance, 7).empty());

    // A fan of four corners: both triangles share its first corner (a strip's would not).
    mdl::ModelDesc desc = mdl::sampleModel();
    desc.bodyParts[0].subModels[0].meshes[1].commands[0].vertices.push_back({1, 2, 3, 3});
    const mdl::ModelFiles files = mdl::writeModel(desc);
    ModelInstance fan;
    ASSERT_FALSE(
        loadModelFromBytes(fan, files.main, files.texture, files.groups, nameTexturesWithoutGl));
    const auto fanned = uvTriangles(fan, 1);
    ASSERT_EQ(fanned.size(), 4u);
    EXPECT_EQ(fanned[0].st, (std::array<float, 6>{1, 1, 2, 1, 2, 2}));
    EXPECT_EQ(fanned[1].st, (std::array<float, 6>{1, 1, 2, 2, 3, 3}));

    const Fit big = fitTexture(64, 32, 1000, 700);
    EXPECT_EQ(big.scale, 15.0f);
    EXPECT_EQ(big.left, (1000 - 64 * 15) / 2.0f);
    const Fit small = fitTexture(2000, 500, 1000, 700);
    EXPECT_FLOAT_EQ(small.scale, 0.5f);
    EXPECT_EQ(fitTexture(0, 5, 10, 10).scale, 1.0f);
}

TEST(ViewerMeshOverlays, UvEdgesOnceEachWhicheverWayTheyRun) {
    // Two triangles sharing the edge (0,0)-(4,4) (the second runs it backwards), and a copy of the
    // first, as another submodel with the same layout gives.
    const std::vector<UvTriangle> triangles = {
        {{0, 0, 4, 0, 4, 4}}, {{4, 4, 0, 4, 0, 0}}, {{0, 0, 4, 0, 4, 4}}};
    const std::vector<float> lines = uvEdgeLines(triangles);
    const std::vector<float> expected = {0,      0, 4, 0, /**/ 4, 0, 4, 4, /**/ 4, 4, 0, 0,
                                         /**/ 4, 4, 0, 4, /**/ 0, 4, 0, 0};
    EXPECT_EQ(lines, expected);
    // Edges that differ in one end by the least step are both kept.
    const float near = std::nextafter(4.0f, 5.0f);
    EXPECT_EQ(uvEdgeLines({{{0, 0, 4, 0, 4, 4}}, {{0, 0, near, 0, 4, 4}}}).size(), 4u * 5);
}

TEST(ViewerScreenshot, NameFromModelSequenceAndFrame) {
    EXPECT_EQ(screenshotName("homer.mdl", "walk", 12.7f), "homer-walk-12.7.png");
    // Shown as "frame 1.0", saved as frame 1.
    EXPECT_EQ(screenshotName("homer.mdl", "idle", 0.96f), "homer-idle-1.png");
    EXPECT_EQ(screenshotName("homer.mdl", "idle", 10.0f), "homer-idle-10.png");
    EXPECT_EQ(screenshotName("HOMER.MDL", "Look Around", 0.0f), "HOMER-Look_Around-0.png");
    EXPECT_EQ(screenshotName("a.mdl", "../x", 3.0f), "a-___x-3.png");
}

// A scratch folder with the sample model written as files: textures apart and a group file.
struct ModelFolder {
    fs::path dir = fs::temp_directory_path() / ("viewer-reload-" + std::to_string(::getpid()));
    ModelFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel(true, 2));
        write("s.mdl", files.main);
        write("sT.mdl", files.texture);
        write("s01.mdl", files.groups[1]);
    }
    ~ModelFolder() { fs::remove_all(dir); }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST(ViewerReload, LoadsQuietlyAndSaysWhyNot) {
    setTextureUploader(nameTexturesWithoutGl);
    ModelFolder folder;
    ModelInstance loaded;
    ASSERT_EQ(loadModelQuietly(folder.path("s.mdl"), loaded), "");
    EXPECT_EQ(loaded.header().sequenceCount, 3);
    EXPECT_EQ(modelFilePaths(folder.path("s.mdl"), loaded),
              (std::vector<std::string>{folder.path("s.mdl"), folder.path("sT.mdl"),
                                        folder.path("s01.mdl")}));

    const auto before = stampFiles(modelFilePaths(folder.path("s.mdl"), loaded));
    EXPECT_FALSE(filesChanged(before, stampFiles(modelFilePaths(folder.path("s.mdl"), loaded))));

    // Each damage: the line the loader gives, and nothing thrown or ended.
    const std::vector<std::uint8_t> main = mdl::writeModel(mdl::sampleModel(true, 2)).main;
    struct Case {
        std::string file;
        std::vector<std::uint8_t> bytes;
        std::string says;
    };
    std::vector<std::uint8_t> badBones = main;
    reinterpret_cast<ModelHeader*>(badBones.data())->boneCount = maxBones + 1;
    for (const Case& c : {Case{"s.mdl", {1, 2, 3}, "s.mdl: invalid model: file too short"},
                          Case{"s.mdl", badBones, "s.mdl: invalid model:"},
                          Case{"sT.mdl", {1, 2}, "sT.mdl: invalid model: file too short"}}) {
        ModelFolder damaged;
        damaged.write(c.file, c.bytes);
        ModelInstance fresh;
        const std::string line = loadModelQuietly(damaged.path("s.mdl"), fresh);
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_EQ(fresh.modelData, nullptr);
    }
    {
        ModelFolder missing;
        fs::remove(missing.dir / "s01.mdl");
        ModelInstance fresh;
        EXPECT_EQ(loadModelQuietly(missing.path("s.mdl"), fresh),
                  "unable to open " + missing.path("s01.mdl"));
        // A file that went away is a change, and so is its return.
        const std::vector<std::string> paths{missing.path("s.mdl"), missing.path("s01.mdl")};
        const auto gone = stampFiles(paths);
        EXPECT_FALSE(gone[1].exists);
        missing.write("s01.mdl", {1});
        EXPECT_TRUE(filesChanged(gone, stampFiles(paths)));
    }
    EXPECT_EQ(loadModelQuietly(folder.path("nothing.mdl"), loaded).rfind("unable to open", 0), 0u);
    setTextureUploader(nullptr);
}

TEST(ViewerReload, MainModelsOfAFolderInNameOrder) {
    EXPECT_EQ(mainModelNames({"homer.mdl", "homerT.mdl", "homer01.mdl", "zed.MDL", "ZEDT.MDL",
                              "apple.mdl", "notes.txt", "robot01.mdl", "x.mdl2", ".mdl"}),
              (std::vector<std::string>{"apple.mdl", "homer.mdl", "robot01.mdl", "zed.MDL"}));
    const std::vector<std::string> list{"d/a.mdl", "d/b.mdl", "d/c.mdl"};
    EXPECT_EQ(neighbourModel(list, "d/b.mdl", +1), "d/c.mdl");
    EXPECT_EQ(neighbourModel(list, "d/c.mdl", +1), "d/a.mdl");
    EXPECT_EQ(neighbourModel(list, "d/a.mdl", -1), "d/c.mdl");
    EXPECT_EQ(neighbourModel(list, "./b.mdl", -1), "d/a.mdl") << "compared by file name";
    // A file no longer in the list steps from where it would sort.
    EXPECT_EQ(neighbourModel(list, "d/bb.mdl", +1), "d/c.mdl");
    EXPECT_EQ(neighbourModel(list, "d/bb.mdl", -1), "d/b.mdl");
    EXPECT_EQ(neighbourModel({}, "d/x.mdl", +1), "d/x.mdl");
}

} // namespace
