// quorvel-icon OUTDIR: writes the programs' icon in the sizes of the freedesktop icon theme, as
// OUTDIR/<size>x<size>/apps/quorvel.png, the layout of share/icons/hicolor.
#include "icon_picture.h"
#include "tools/pictures/png_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Returns 2 for a wrong argument count, 1 at the first size that fails and 0 once the six sizes
// are written. Sizes finished before a failure stay on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvel-icon OUTDIR\n");
        return 2;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / name / "apps";
        std::error_code error;
        // A directory that already exists leaves error clear, so the same OUTDIR can be used
        // again.
        std::filesystem::create_directories(dir, error);
        const auto rgba = icon::drawIcon(size);
        std::string reason;
        // The directory error is tested first, so no picture is written after a failed create, and
        // the message comes from whichever step failed.
        if (error || !pictures::writePng((dir / "quorvel.png").string(),
                                         {rgba.data(), size, size, 4, false}, &reason)) {
            std::fprintf(stderr, "quorvel-icon: cannot write %s: %s\n", dir.c_str(),
                         error ? error.message().c_str() : reason.c_str());
            return 1;
        }
    }
    return 0;
}
