// The model check's work budgets at their edges: the costliest model each budget lets through is
// accepted, and the next one up is refused with the line naming that budget. The files are small
// models whose records share tables, pictures or animation (fuzz/costly_models.h).
#include "costly_models.h"
#include "studio/model_validate.h"
#include "studio/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

std::optional<ModelProblem> check(const costly::Bytes& main) {
    ModelBytes bytes;
    bytes.main = main;
    return validateModel(bytes);
}

// sharedPicture with its last record cut to one texel.
costly::Bytes picturesAndOneTexel(int count) {
    costly::Bytes file = costly::sharedPicture(count, 256);
    const auto& h = *recordAt<ModelHeader>(file.data(), 0);
    auto* last = recordAt<TextureRecord>(file.data(), h.textureOffset, count - 1);
    last->width = last->height = 1;
    return file;
}

struct Edge {
    const char* budget;
    std::function<costly::Bytes()> atBound, past;
    std::string reason; // for the one past
};

const Edge edges[] = {
    // 1 + 5 vertices + 1 normal + meshes x (1 + strip) per body part.
    {"draw work", [] { return costly::sharedGeometry(1, 1, 3, 21842); },
     [] { return costly::sharedGeometry(1, 1, 10, 6552); },
     "body part 0 submodel 0: draw work past the budget of 65536"},
    {"draw work over body parts sharing a submodel",
     [] { return costly::sharedGeometry(8, 1, 1, 8184); },
     [] { return costly::sharedGeometry(8, 1, 1, 8185); },
     "body part 7: draw work past the budget of 65536"},
    // 1 for the empty submodel 0, then (1 + meshes) for each other.
    {"listing work", [] { return costly::sharedGeometry(1, 1024, 1024, 1, true); },
     [] { return costly::sharedGeometry(1, 1025, 1023, 1, true); },
     "body part 0 submodel 1024: submodels and meshes listed past the budget of 1048576"},
    // 128 bones x 6 channels walking one run per frame: 768 x 5461 = 4194048 runs, 768 x 5462
    // = 4194816.
    {"animation work", [] { return costly::longAnimation(5461, 1, 1); },
     [] { return costly::longAnimation(5462, 1, 1); },
     "sequence 0 blend 0 bone 127 channel 5: animation work past the budget of 4194304 runs"},
    {"texels", [] { return costly::sharedPicture(64, 256); },
     [] { return picturesAndOneTexel(65); }, "texture 64: texels past the budget of 4194304"},
    {"skin families", [] { return costly::skinTableWithoutEntries(32767, 0); },
     [] { return costly::skinTableWithoutEntries(32768, 0); },
     "skin table of 32768 families and 0 slots, more than 32767"},
    {"skin slots", [] { return costly::skinTableWithoutEntries(-1, 32767); },
     [] { return costly::skinTableWithoutEntries(-1, 32768); },
     "skin table of -1 families and 32768 slots, more than 32767"},
};

TEST(WorkBudgets, TheCostliestModelPassesAndTheNextIsRefused) {
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.budget);
        const auto atBound = check(e.atBound());
        EXPECT_FALSE(atBound) << atBound->reason;
        const auto past = check(e.past());
        ASSERT_TRUE(past);
        EXPECT_EQ(past->reason, e.reason);
        EXPECT_EQ(past->file, ModelFileKind::main);
    }
}

// Names are shown by mdlinfo and mdlview, and mdlview reads them after the upload: a texture's
// pixel offset may not lie on one, even though the renderer never reads names.
TEST(WorkBudgets, ANameUnderATexturePixelOffsetIsRefused) {
    const auto problem = check(costly::sequenceNameUnderTexture("lk"));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->reason,
              "texture 1 pixel offset, overwritten by the upload, lies in sequence 0");
}

} // namespace
