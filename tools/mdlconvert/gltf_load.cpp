// glTF reading with checks ahead of tinygltf.
#include "tools/mdlconvert/gltf_load.h"

#include "tools/mdlconvert/convert_options.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace mdlconvert {

namespace {

// Turns the bytes of a glTF file into a tinygltf model, refusing bad input before the costly step
// that would meet it. loadGltfFile reads the file and hands it to parseGltf, which checks the
// container's lengths and the JSON's nesting before the loader runs. During the load tinygltf
// calls loadPicture for the pictures, and that reads their size from the header before decoding.
// One PictureBudget, living on parseGltf's stack, carries the pixel total from picture to picture
// within a single parse. Failures leave as ConvertError, with the loader's message cut to one
// line.
std::uint32_t le32(const std::uint8_t* p) {
    std::uint32_t v;
    // Copying avoids a misaligned read, since p may point anywhere in the file. The value takes
    // the host's byte order, so it is right on little-endian machines.
    std::memcpy(&v, p, 4);
    return v;
}

// The deepest nesting of objects and arrays, outside strings.
int jsonDepth(const char* text, std::size_t size) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Depth is raised before the comparison, so {"a":[1]} gives 2 and text without
            // brackets gives 0.
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

// Width and height from a PNG's header or a JPEG's frame marker; false when neither is found.
bool pictureSize(const unsigned char* p, int size, int& width, int& height) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 24 && std::memcmp(p, png, 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0) {
        // PNG stores its sizes big-endian, hence the swap after le32. Capping at 1 << 30 keeps a
        // huge unsigned value from turning negative as an int; it still fails the side limit in
        // loadPicture.
        width = int(std::min<std::uint32_t>(__builtin_bswap32(le32(p + 16)), 1u << 30));
        height = int(std::min<std::uint32_t>(__builtin_bswap32(le32(p + 20)), 1u << 30));
        return true;
    }
    if (size >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
        int i = 2;
        // The bound covers the furthest byte read below, p[i + 8].
        while (i + 9 < size) {
            if (p[i] != 0xFF) return false;
            const int marker = p[i + 1];
            const int length = (p[i + 2] << 8) | p[i + 3];
            // Markers C0 to CF start a frame and hold its size, except C4, C8 and CC, which share
            // the range but are no frame headers.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                marker != 0xCC) {
                height = (p[i + 5] << 8) | p[i + 6];
                width = (p[i + 7] << 8) | p[i + 8];
                return true;
            }
            // A segment's length counts its own two bytes but not the marker's two. A first
            // segment of length 16 at i = 2 therefore leads to i = 20.
            if (length < 2) return false;
            i += 2 + length;
        }
    }
    return false;
}

struct PictureBudget {
    std::int64_t pixels = 0;
};

bool loadPicture(tinygltf::Image* image, const int index, std::string* err, std::string* warn,
                 int reqWidth, int reqHeight, const unsigned char* bytes, int size, void* user) {
    auto& budget = *static_cast<PictureBudget*>(user);
    int width = 0, height = 0;
    if (!pictureSize(bytes, size, width, height)) {
        if (err) *err += "image " + std::to_string(index) + " is neither PNG nor JPEG";
        return false;
    }
    // The sides are tested first, so only a picture within the limits is added to the total. The
    // product is taken in 64 bits. Four pictures of 4096x4096 use up maxPicturePixels exactly, and
    // one more pixel is refused.
    if (width < 1 || height < 1 || width > maxPictureSide || height > maxPictureSide ||
        (budget.pixels += std::int64_t(width) * height) > maxPicturePixels) {
        if (err)
            *err += "image " + std::to_string(index) + " is " + std::to_string(width) + "x" +
                    std::to_string(height) + ", more than mdlconvert reads";
        return false;
    }
    // The last argument is null because tinygltf's own loader would read user data as its option
    // struct, while user here points to a PictureBudget.
    return tinygltf::LoadImageData(image, index, err, warn, reqWidth, reqHeight, bytes, size,
                                   nullptr);
}

std::string firstLine(const std::string& text) {
    // Without a newline find returns npos, and substr then keeps the whole text.
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line.size() > 200 ? line.substr(0, 200) : line;
}

} // namespace

tinygltf::Model parseGltf(std::span<const std::uint8_t> bytes, bool binary,
                          const std::string& baseDir, bool externalFiles) {
    // This cap also lets the sizes below be narrowed to unsigned without loss.
    if (bytes.size() > (std::size_t(1) << 30)) throw ConvertError("file larger than 1 GiB");
    const char* json = reinterpret_cast<const char*>(bytes.data());
    std::size_t jsonSize = bytes.size();
    if (binary) {
        if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0)
            throw ConvertError("not a binary glTF file (no glTF header)");
        if (le32(bytes.data() + 4) != 2)
            throw ConvertError("binary glTF of a version other than 2");
        const std::uint64_t length = le32(bytes.data() + 8);
        const std::uint64_t chunk = le32(bytes.data() + 12);
        // The order matters: length < 20 is ruled out before length - 20 is computed, which would
        // otherwise wrap around. With length 100 the JSON chunk may take at most 80 bytes.
        if (length > bytes.size() || length < 20 || chunk > length - 20 || chunk % 4 != 0 ||
            le32(bytes.data() + 16) != 0x4E4F534A)
            throw ConvertError("binary glTF with chunk lengths outside the file");
        const std::uint64_t binStart = 20 + chunk;
        if (binStart < length) {
            // A second chunk needs its 8-byte header and its data inside length. With length 100
            // and a JSON chunk of 60, binStart is 80, leaving at most 12 data bytes.
            if (length - binStart < 8 || le32(bytes.data() + binStart) > length - binStart - 8)
                throw ConvertError("binary glTF with chunk lengths outside the file");
        }
        json = reinterpret_cast<const char*>(bytes.data() + 20);
        jsonSize = std::size_t(chunk);
    }
    // Runs before the loader because the JSON parser recurses with nesting, and deep input could
    // exhaust the stack.
    if (jsonDepth(json, jsonSize) > maxJsonDepth)
        throw ConvertError("JSON nested deeper than " + std::to_string(maxJsonDepth) + " levels");

    tinygltf::TinyGLTF loader;
    PictureBudget budget;
    loader.SetImageLoader(loadPicture, &budget);
    // Replaces all file access with callbacks that fail, so nothing on disk is touched. Path
    // expansion returns the path unchanged, which lets the read callback name the file in its
    // error.
    if (!externalFiles)
        loader.SetFsCallbacks(
            {[](const std::string&, void*) { return false; },
             [](const std::string& path, void*) { return path; },
             [](std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
                 if (err) *err += "external file " + path + " not read";
                 return false;
             },
             [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
                 return false;
             },
             nullptr});
    tinygltf::Model model;
    std::string err, warn;
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                             unsigned(bytes.size()), baseDir)
               : loader.LoadASCIIFromString(&model, &err, &warn, json, unsigned(jsonSize), baseDir);
    if (!ok) throw ConvertError("invalid glTF: " + firstLine(err.empty() ? warn : err));
    return model;
}

tinygltf::Model loadGltfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ConvertError("unable to open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw ConvertError("unable to read " + path);
    std::string base = std::filesystem::path(path).parent_path().string();
    // A bare name such as hero.gltf has an empty parent path, so the current directory becomes the
    // base for its external files.
    if (base.empty()) base = ".";
    return parseGltf(bytes, hasExtension(path, ".glb"), base);
}

} // namespace mdlconvert
