/*
 * Reads and writes image files by way of binary PPM, leaving other formats to the convert program.
 * Loading parses its standard output; saving hands it a temporary PPM file.
 */
#include "picture.h"

#include "process.h"

#include <cstdio>
#include <sstream>

namespace testsupport {

// A failed load may already have overwritten width, height and rgb.
bool Picture::load(const std::string& path) {
    ExitResult r;
    std::string ppm = runCommand({"convert", path, "-depth", "8", "ppm:-"}, {}, 20s, &r);
    if (!r.exited || r.status != 0) return false;
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    auto next = [&](int& v) { // header numbers, skipping '#' comment lines
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> v;
    };
    in >> magic;
    next(width);
    next(height);
    next(maxval);
    // Takes exactly the one whitespace byte that ends the header; skipping more would swallow
    // leading pixel bytes such as 10 or 32.
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0) return false;
    rgb.resize(size_t(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    // Pixel data that ends early sets the stream's fail bit, so this returns false.
    return bool(in);
}

bool Picture::savePng(const std::string& pngPath) const {
    const std::string ppm = pngPath + ".ppm";
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6 %d %d 255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    std::fclose(f);
    ExitResult r;
    if (written) runCommand({"convert", "ppm:" + ppm, pngPath}, {}, 20s, &r);
    std::remove(ppm.c_str());
    return written && r.exited && r.status == 0;
}

} // namespace testsupport
