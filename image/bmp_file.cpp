// The file entry of the BMP reader: reads a whole regular file and hands its bytes to decodeBmp.
#include "image/bmp_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The largest file a picture within the side limit can need: 32-bit pixels plus generous room for
// headers, palette and a gap before the pixels.
constexpr std::uint64_t maxBmpFileSize =
    std::uint64_t(maxBmpSide) * maxBmpSide * 4 + (std::uint64_t(1) << 20);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
struct BytesFree {
    void operator()(std::uint8_t* p) const { std::free(p); }
};

} // namespace

ImageRGB* loadBmpImage(const char* name) {
    if (!name) return nullptr;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name, "rb"));
    if (!file) return nullptr;
    struct stat info;
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    if (info.st_size <= 0 || std::uint64_t(info.st_size) > maxBmpFileSize) return nullptr;
    const std::size_t size = std::size_t(info.st_size);
    // malloc rather than a vector: an allocation failure is a refused picture, not an exception.
    std::unique_ptr<std::uint8_t, BytesFree> bytes(static_cast<std::uint8_t*>(std::malloc(size)));
    if (!bytes || std::fread(bytes.get(), 1, size, file.get()) != size) return nullptr;
    file.reset();
    return decodeBmp(bytes.get(), size);
}
