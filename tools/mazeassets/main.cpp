// mazeassets OUTDIR: writes the game's default asset files into OUTDIR. Each kind of asset has its
// own writer; this entry only checks the argument and calls them in turn.
#include "default_pictures.h"
#include "tools/character/character.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mazeassets OUTDIR\n");
        return 2;
    }
    const std::string outdir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    if (error) {
        std::fprintf(stderr, "mazeassets: cannot create %s: %s\n", outdir.c_str(),
                     error.message().c_str());
        return 1;
    }
    if (!writeDefaultPictures(outdir)) return 1;
    if (!writeDefaultCharacter(outdir)) return 1;
    return 0;
}
