// Writes the models whose glTF exports the validator checks, besides the default character: the
// heavy benchmark model and every fuzz seed model, as "<name>.mdl" (with their texture and group
// files) into the folder given.
#include "bench/heavy_model.h"
#include "fuzz/seed_models.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_gltf_models FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    auto models = seedModels();
    models.emplace_back("heavy", heavyModel());
    for (const auto& [name, model] : models) {
        if (!mdl::writeModelFiles(model, folder + "/" + name + ".mdl")) {
            std::fprintf(stderr, "write_gltf_models: cannot write %s/%s.mdl\n", folder.c_str(),
                         name.c_str());
            return 1;
        }
        std::printf("%s.mdl\n", name.c_str());
    }
    return 0;
}
