// The list of names and the per-load counter.
#include "upload_names.h"

#include <cstddef>
#include <limits>

namespace {

// These two values carry the state of one load: startUploadNames sets them, and each
// nextUploadName call advances the count, so it must run once per upload.
std::uint8_t start = 0;
std::int32_t uploads = 0;

} // namespace

void startUploadNames(std::uint8_t choice) {
    start = choice;
    uploads = 0;
}

std::int32_t nextUploadName(const TextureRecord& record) {
    const std::int32_t index = uploads++;
    const std::int32_t pixels = record.pixelOffset;
    // Unsigned arithmetic wraps on extreme record values, where a signed sum would overflow.
    const std::int32_t palette =
        std::int32_t(std::uint32_t(pixels) + std::uint32_t(record.width) * record.height);
    const std::int32_t names[] = {
        0,
        1,
        -1, // 2^32 - 1 as the unsigned GL name
        std::numeric_limits<std::int32_t>::max(),
        std::numeric_limits<std::int32_t>::min(),
        index,
        index + 1,
        std::int32_t(sizeof(ModelHeader)),
        pixels + 1,
        palette,
        0x10000,
    };
    constexpr std::size_t count = sizeof names / sizeof names[0];
    // With 11 names, start 9 and index 3 pick entry 12 % 11 = 1.
    return names[(std::size_t(start) + std::size_t(index)) % count];
}

void nameTexturesVaried(TextureRecord& record, const std::uint8_t*, const std::uint8_t*) {
    // The old pixel offset feeds the list, so it is read before being overwritten.
    record.pixelOffset = nextUploadName(record);
}
