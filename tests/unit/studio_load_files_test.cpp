// Loading a model from its files: which files are opened and in what order, what the instance
// keeps, the failure lines and exit status, and a round trip from the writer's description through
// the files to the decoded animation and mesh data.
#include "scratch.h"
#include "studio/model_files.h"
#include "studio_load_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder that is the working folder while the test runs.
class ModelFolder : public ::testing::Test {
  protected:
    // The upload and name lists are statics that outlive a test, so both start empty here.
    // fakeUpload also numbers textures from the length of its list, so an uncleared list would
    // shift the names away from 1000.
    void SetUp() override {
        fixture::uploads().clear();
        // The loads in these tests are given no uploader of their own, so the fake has to be
        // installed through this setter before a load runs.
        setTextureUploader(fixture::fakeUpload);
        opened().clear();
    }
    void TearDown() override { setTextureUploader(nullptr); }
    // Static, because recordingReader is handed to the loader as a plain function and has no
    // fixture object to reach.
    static std::vector<std::string>& opened() {
        static std::vector<std::string> names;
        return names;
    }
    // Notes the name before reading, so a file that then fails to open or read is still in the
    // list.
    static FileBuffer recordingReader(const std::string& path) {
        opened().push_back(path);
        return readWholeFile(path);
    }
    // The relative name puts the files in the scratch folder. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void write(const mdl::ModelDesc& model) {
        ASSERT_TRUE(mdl::writeModelFiles(model, "homer.mdl"));
    }
    // Order matters: inDir takes its path from dir, so dir is built first, and it is destroyed
    // last, after the working folder guard is gone.
    testsupport::ScratchDir dir{"studio_load"};
    testsupport::WorkingDir inDir{dir.path()};
    ModelInstance instance;
};

// The whole of what a failing load writes to standard output (sent to stderr for the death test).
std::string exactly(const std::string& text) {
    // The anchors make the match cover the whole output. Without them an extra "uploaded" line
    // before the expected one would go unnoticed.
    std::string pattern = "^";
    for (char c : text) {
        // Regex signs are escaped so that they stand for themselves: "homer.mdl" becomes
        // "homer\.mdl", whose dot matches only a dot.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// Ends the process, so it may only run inside EXPECT_EXIT. That macro matches standard error
// alone, hence the redirection. A load that fails is expected to exit with 1 itself; one that
// returns prints "loaded" and exits with 0.
void loadWithStdoutOnStderr(const char* path) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // A load that uploads before it has validated would show up in the output.
    setTextureUploader([](TextureRecord&, const std::uint8_t*, const std::uint8_t*) {
        std::fputs("uploaded\n", stdout);
    });
    ModelInstance instance;
    instance.loadFiles(path);
    std::fputs("loaded\n", stdout);
    std::fflush(stdout);
    std::exit(0);
}

TEST_F(ModelFolder, SeparateTexturesAndThreeGroupsOpenFourFilesInOrder) {
    write(mdl::sampleModel(true, 3));
    loadModelFiles(instance, "homer.mdl", recordingReader);
    // The texture file comes after the main file and before the group files. Group 0 has no file
    // of its own, so three groups add only 01 and 02.
    EXPECT_EQ(opened(),
              (std::vector<std::string>{"homer.mdl", "homerT.mdl", "homer01.mdl", "homer02.mdl"}));
    ASSERT_NE(instance.textureData, nullptr);
    EXPECT_NE(instance.textureData, instance.modelData);
    // Group 0 lives in the main file's buffer and its slot stays null. Slot 3 lies past the last
    // group and is null as well.
    EXPECT_EQ(instance.groupData[0], nullptr);
    EXPECT_NE(instance.groupData[1], nullptr);
    EXPECT_NE(instance.groupData[2], nullptr);
    EXPECT_EQ(instance.groupData[3], nullptr);
    EXPECT_EQ(instance.modelSize, fs::file_size("homer.mdl"));
    EXPECT_EQ(instance.textureSize, fs::file_size("homerT.mdl"));
    EXPECT_EQ(instance.groupSize[2], fs::file_size("homer02.mdl"));

    // The texture file's textures, uploaded in table order, now carry their names.
    ASSERT_EQ(fixture::uploads().size(), 2u);
    // Widths 4 and 3 tell the two textures apart, so a swapped upload order would fail here.
    EXPECT_EQ(fixture::uploads()[0].width, 4);
    EXPECT_EQ(fixture::uploads()[1].width, 3);
    EXPECT_EQ(fixture::uploads()[1].firstTexel[0], 40); // chrome: palette entry 2 is (40, 0, 0)
    const auto& texHeader = *recordAt<ModelHeader>(instance.textureData, 0);
    // The uploader overwrites each pixel offset with the texture's name: 999 plus the uploads so
    // far, so 999 + 1 = 1000 for the first and 1001 for the second.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            recordAt<TextureRecord>(instance.textureData, texHeader.textureOffset, i)->pixelOffset,
            1000 + i);
}

// Companion files keep the letter case of the main file's ".mdl" ending and, when no file has that
// name, are looked for with the ending in the other case; any other ending gives ".mdl". The files
// are written under these names by hand, not through the name routines the loader uses.
TEST_F(ModelFolder, CompanionNamesFollowTheCaseOfTheMainFilesEnding) {
    // One set of bytes serves each row. Two groups mean a single group file, held at groups[1] to
    // match its number 01.
    const mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel(true, 2));
    // Binary mode keeps the bytes as they are, and the temporary stream closes at the end of the
    // statement, so the file is complete before the loader looks for it.
    const auto put = [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // Needs a file system that tells letter case apart. Rows with two spellings show which is
    // preferred, rows with one show the fallback. For "Rich.Mdl" the order is .Mdl, then .mdl,
    // then .MDL: the fifth row finds Rich01.mdl before Rich01.MDL, and the sixth has only .MDL
    // left.
    const struct {
        const char* main;
        std::vector<std::string> texture, group; // on disk; the first of each is the one opened
    } cases[] = {
        {"Rich.MDL", {"RichT.MDL"}, {"Rich01.MDL"}},
        {"Rich.MDL", {"RichT.MDL", "RichT.mdl"}, {"Rich01.MDL", "Rich01.mdl"}},
        {"Rich.MDL", {"RichT.mdl"}, {"Rich01.mdl"}},
        {"rich.mdl", {"richT.MDL"}, {"rich01.MDL"}},
        {"Rich.Mdl", {"RichT.Mdl", "RichT.mdl"}, {"Rich01.mdl", "Rich01.MDL"}},
        {"Rich.Mdl", {"RichT.MDL"}, {"Rich01.MDL"}},
        {"model.bin", {"modelT.mdl"}, {"model01.mdl"}},
    };
    for (const auto& c : cases) {
        // A leftover would change the result: RichT.MDL from the second row would be opened in the
        // third, which expects RichT.mdl.
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        opened().clear();
        put(c.main, files.main);
        for (const std::string& name : c.texture) put(name, files.texture);
        for (const std::string& name : c.group) put(name, files.groups[1]);
        ModelInstance loaded;
        loadModelFiles(loaded, c.main, recordingReader);
        // Exactly three names, even when a fallback was used, so a spelling that is not on disk
        // never reaches the reader.
        EXPECT_EQ(opened(), (std::vector<std::string>{c.main, c.texture[0], c.group[0]})) << c.main;
        EXPECT_EQ(loaded.textureSize, files.texture.size());
        EXPECT_EQ(loaded.groupSize[1], files.groups[1].size());
    }
    // With neither spelling there, the refusal names the file as the main file's case spells it.
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    // Only the main file is put back, and the texture file is the first companion wanted, so it is
    // the one named. This pattern is not anchored and matches anywhere in the output.
    put("Rich.MDL", files.main);
    EXPECT_EXIT(loadWithStdoutOnStderr("Rich.MDL"), ::testing::ExitedWithCode(1),
                "unable to open RichT\\.MDL");
}

TEST_F(ModelFolder, OwnTexturesOpenOnlyTheMainFile) {
    write(mdl::sampleModel(false, 1));
    loadModelFiles(instance, "homer.mdl", recordingReader);
    EXPECT_EQ(opened(), std::vector<std::string>{"homer.mdl"});
    // Both pointers name the same buffer when the main file holds the textures, so the sizes agree
    // too. Code that changes or releases one must allow for the other.
    EXPECT_EQ(instance.textureData, instance.modelData);
    EXPECT_EQ(instance.textureSize, instance.modelSize);
    EXPECT_EQ(fixture::uploads().size(), 2u);
    // The only group is group 0, which is read from the main buffer, so no slot is filled.
    for (auto* group : instance.groupData) EXPECT_EQ(group, nullptr);
}

TEST_F(ModelFolder, InitSelectsSequenceZeroAndCentresTheControls) {
    write(mdl::sampleModel(false, 2));
    // Sequence and frame get values other than 0 first, so the checks below can tell a reset from
    // fields that were never touched.
    instance.sequenceIndex = 1;
    instance.frame = 2;
    initModelInstance("homer.mdl", instance);
    EXPECT_EQ(instance.sequenceIndex, 0);
    EXPECT_EQ(instance.frame, 0);
    // (0 + 30) / 60 * 255 = 127.5, cut down to 127.
    EXPECT_EQ(instance.controllerBytes[0], 127); // value 0 on -30..30
    EXPECT_EQ(instance.mouthByte, 0);            // value 0 on 0..1
    EXPECT_NE(instance.groupData[1], nullptr);
}

// Each row prepares the folder, then expects exit status 1 and a single line naming the file that
// stopped the load. The files ahead of it in the opening order are intact, so the failure is
// reached at the intended one.
TEST_F(ModelFolder, MissingOrUnreadableFilesEndTheProgram) {
    const struct {
        const char* what;
        void (*arrange)();
        const char* line;
    } cases[] = {
        {"no main file", [] {}, "unable to open homer.mdl\n"},
        {"no texture file",
         [] {
             mdl::writeModelFiles(mdl::sampleModel(true, 3), "homer.mdl");
             fs::remove("homerT.mdl");
         },
         "unable to open homerT.mdl\n"},
        {"no second group file",
         [] {
             mdl::writeModelFiles(mdl::sampleModel(true, 3), "homer.mdl");
             fs::remove("homer02.mdl");
         },
         "unable to open homer02.mdl\n"},
        {"a folder in place of a group file",
         [] {
             // Textures stay in the main file here, so the group file is the first companion
             // opened. The name exists but holds no readable file, which gives "unable to read"
             // instead of "unable to open".
             mdl::writeModelFiles(mdl::sampleModel(false, 3), "homer.mdl");
             fs::remove("homer01.mdl");
             fs::create_directory("homer01.mdl");
         },
         "unable to read homer01.mdl\n"},
    };
    for (const auto& c : cases) {
        // Starts each row from an empty folder, so it holds just what that row's arrange step
        // leaves.
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        c.arrange();
        // The exact match also shows that nothing was uploaded, even where the texture file had
        // been found and only homer02.mdl was missing.
        EXPECT_EXIT(loadWithStdoutOnStderr("homer.mdl"), ::testing::ExitedWithCode(1),
                    exactly(c.line))
            << c.what;
    }
}

TEST_F(ModelFolder, InvalidModelsEndTheProgramBeforeAnyUpload) {
    // Each patch breaks one thing in one written file, and the line must name that file. The
    // lambdas capture nothing, so they convert to the plain function pointer. In the last row,
    // cutting two bytes removes one stored 16-bit value, so the final run reaches past the end.
    const struct {
        const char* what;
        const char* file;
        void (*patch)(std::vector<std::uint8_t>&);
        const char* line;
    } cases[] = {
        {"main file", "homer.mdl",
         [](auto& f) {
             // Bone 2 exists, as the model has three bones, so this breaks only the rule that a
             // parent comes before its children.
             fixture::at<BoneRecord>(f, fixture::header(f).boneOffset, 1).parentBone = 2;
         },
         "homer.mdl: invalid model: bone 1 parent 2 comes after it\n"},
        {"short main file", "homer.mdl", [](auto& f) { f.resize(10); },
         "homer.mdl: invalid model: file too short for a header (10 bytes)\n"},
        {"too many groups", "homer.mdl",
         [](auto& f) { fixture::header(f).sequenceGroupCount = 40; },
         "homer.mdl: invalid model: sequence group count 40 not in 0-32\n"},
        {"texture file", "homerT.mdl",
         [](auto& f) {
             // Only the width is cleared. The height keeps its 3, hence "0x3" in the message.
             fixture::at<TextureRecord>(f, fixture::header(f).textureOffset, 1).width = 0;
         },
         "homerT.mdl: invalid model: texture 1 size 0x3\n"},
        {"short texture file", "homerT.mdl", [](auto& f) { f.resize(0); },
         "homerT.mdl: invalid model: file too short for a header (0 bytes)\n"},
        {"group file", "homer02.mdl", [](auto& f) { f.resize(f.size() - 2); },
         "homer02.mdl: invalid model: sequence 3 blend 0 bone 1 channel 0: run at frame 2 "
         "leaves the file\n"},
    };
    for (const auto& c : cases) {
        // Writes the full set again, since a main file left broken by an earlier row would be
        // refused before the texture or group file was judged.
        write(mdl::sampleModel(true, 3));
        testsupport::editFile(c.file, c.patch);
        // No "uploaded" line is allowed, not even when the fault sits in the last group file, so
        // each file must be checked before the first upload.
        EXPECT_EXIT(loadWithStdoutOnStderr("homer.mdl"), ::testing::ExitedWithCode(1),
                    exactly(c.line))
            << c.what;
    }
    // The same files unbroken load and upload.
    write(mdl::sampleModel(true, 3));
    // Shows that the rows above fail because of their patches: the same model gives one upload for
    // each of its two textures, then returns.
    EXPECT_EXIT(loadWithStdoutOnStderr("homer.mdl"), ::testing::ExitedWithCode(0),
                exactly("uploaded\nuploaded\nloaded\n"));
}

// Everything the description says comes back out of the loaded buffers, read through the records.
TEST(ModelRoundTrip, WrittenModelLoadsWithItsAnimationAndMeshes) {
    const mdl::ModelDesc desc = mdl::sampleModel(true, 3);
    ModelInstance instance;
    // load returns an empty string on success and the problem's text otherwise, so a refused model
    // prints its reason here.
    ASSERT_EQ(fixture::load(instance, mdl::writeModel(desc)), "");
    const ModelHeader& header = instance.header();
    // Counts are checked with ASSERT because the loops below use them to index the description; a
    // wrong count would read outside its vectors.
    ASSERT_EQ(header.boneCount, 3);
    ASSERT_EQ(header.sequenceCount, int(desc.sequences.size()));

    for (int s = 0; s < header.sequenceCount; ++s) {
        const auto& seq = *recordAt<SequenceRecord>(instance.modelData, header.sequenceOffset, s);
        const mdl::SequenceDesc& want = desc.sequences[s];
        ASSERT_EQ(seq.frameCount, want.frameCount);
        ASSERT_EQ(seq.groupIndex, want.group);
        ASSERT_EQ(seq.blendCount, int(want.blends.size()));
        // Gives the start of the sequence's records in whichever buffer holds its group, so the
        // loop treats the main file and the group files alike.
        const std::uint8_t* block = instance.animationBlock(seq);
        for (int b = 0; b < seq.blendCount; ++b) {
            for (int bone = 0; bone < header.boneCount; ++bone) {
                // Records run blend by blend with one per bone, each 12 bytes: six channels with a
                // 2-byte offset. With 3 bones, blend 1 bone 2 starts at (1 * 3 + 2) * 12 = 60.
                const std::uint8_t* record = block + (b * header.boneCount + bone) * 12;
                const auto& anim = *reinterpret_cast<const BoneAnimRecord*>(record);
                for (int c = 0; c < boneChannelCount; ++c) {
                    const mdl::ChannelFrames& frames = want.blends[b][bone][c];
                    if (frames.empty()) {
                        // Offset 0 marks a channel without a stream. It cannot be a real position,
                        // because the record itself lies there.
                        EXPECT_EQ(anim.offset[c], 0) << s << "/" << b << "/" << bone << "/" << c;
                    } else {
                        // The offset counts from the bone's own record, not from the block or the
                        // file.
                        EXPECT_EQ(fixture::decodeRuns(record + anim.offset[c], seq.frameCount),
                                  frames)
                            << s << "/" << b << "/" << bone << "/" << c;
                    }
                }
            }
        }
    }

    const auto& part = *recordAt<BodyPartRecord>(instance.modelData, header.bodyPartOffset);
    ASSERT_EQ(part.subModelCount, 2);
    for (int j = 0; j < part.subModelCount; ++j) {
        const mdl::SubModelDesc& want = desc.bodyParts[0].subModels[j];
        const auto& sub = *recordAt<SubModelRecord>(instance.modelData, part.subModelOffset, j);
        ASSERT_EQ(sub.vertexCount, int(want.vertices.size()));
        for (int v = 0; v < sub.vertexCount; ++v) {
            const auto& p = *recordAt<PackedVec3>(instance.modelData, sub.vertexOffset, v);
            EXPECT_EQ((std::array{p.x, p.y, p.z}),
                      (std::array{want.vertices[v].x, want.vertices[v].y, want.vertices[v].z}));
            // Bone numbers are a separate table of single bytes, in step with the vertices.
            EXPECT_EQ(instance.modelData[sub.vertexBoneOffset + v], want.vertexBones[v]);
        }
        ASSERT_EQ(sub.meshCount, int(want.meshes.size()));
        // Runs on across the meshes, because a submodel keeps their normals in one table, mesh
        // after mesh. If mesh 0 had 4 normals, mesh 1 would start at entry 4; restarting at 0
        // would compare it with the wrong ones.
        int normal = 0;
        for (int m = 0; m < sub.meshCount; ++m) {
            const auto& mesh = *recordAt<MeshRecord>(instance.modelData, sub.meshOffset, m);
            const mdl::MeshDesc& wantMesh = want.meshes[m];
            EXPECT_EQ(mesh.skinSlot, wantMesh.skinSlot);
            ASSERT_EQ(mesh.normalCount, int(wantMesh.normals.size()));
            for (int n = 0; n < mesh.normalCount; ++n, ++normal) {
                const auto& p = *recordAt<PackedVec3>(instance.modelData, sub.normalOffset, normal);
                EXPECT_EQ((std::array{p.x, p.y, p.z}),
                          (std::array{wantMesh.normals[n].x, wantMesh.normals[n].y,
                                      wantMesh.normals[n].z}));
                EXPECT_EQ(instance.modelData[sub.normalBoneOffset + normal],
                          wantMesh.normalBones[n]);
            }
            // The command stream: count (negative for fans), four values per vertex, then 0.
            const std::uint8_t* at = instance.modelData + mesh.commandOffset;
            for (const mdl::TriangleCommand& command : wantMesh.commands) {
                const int count = int(command.vertices.size());
                // A fan of 4 vertices is stored as -4 and a strip of 4 as 4, so the sign alone
                // tells them apart.
                EXPECT_EQ(loadInt16(at), command.fan ? -count : count);
                at += 2;
                for (const mdl::CommandVertex& v : command.vertices) {
                    EXPECT_EQ(
                        (std::array{loadInt16(at), loadInt16(at + 2), loadInt16(at + 4),
                                    loadInt16(at + 6)}),
                        (std::array<std::int16_t, 4>{std::int16_t(v.vertex), std::int16_t(v.normal),
                                                     std::int16_t(v.s), std::int16_t(v.t)}));
                    // Four 16-bit values. With its count, a command of 4 vertices takes 2 + 4 * 8
                    // = 34 bytes.
                    at += 8;
                }
            }
            // Finding the end mark right here shows that the stream holds no command beyond those
            // described.
            EXPECT_EQ(loadInt16(at), 0);
        }
    }

    // Textures and skins come from the texture file.
    const auto& texHeader = *recordAt<ModelHeader>(instance.textureData, 0);
    ASSERT_EQ(texHeader.textureCount, 2);
    EXPECT_EQ(
        recordAt<TextureRecord>(instance.textureData, texHeader.textureOffset, 1)->textureFlags, 2);
    ASSERT_EQ(texHeader.skinFamilyCount, 2);
    // The table is stored family by family in 2-byte entries, so family 1 slot 0 lies at byte 2 *
    // (1 * 2 + 0) = 4.
    ASSERT_EQ(texHeader.skinSlotCount, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(loadInt16(instance.textureData + texHeader.skinTableOffset + 2 * (r * 2 + c)),
                      desc.skinFamilies[r][c]);
}

} // namespace
