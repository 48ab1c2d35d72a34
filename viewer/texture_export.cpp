/*
 * Notes each texture as the loader uploads it and later turns the noted ones into PNG files. The
 * uploader hook and the collected list are state shared by the whole file. rememberTextureUploads
 * has to run before the load and takeStoredTextures after it; skinFamilyTextures then picks the
 * indices that writeSkinTextures looks up in the taken list.
 */
#include "viewer/texture_export.h"

#include "pictures/png_writer.h"
#include "studio/records.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace viewer {

namespace {

TextureUploader nextUploader = nullptr;
// The entries borrow the loader's pixel and palette pointers; the bytes themselves are not copied.
std::vector<StoredTexture> remembered;

// The index is the entry's place in `remembered`, so it matches the texture table only if the list
// was empty when the load began. The name field may fill its array without a NUL; find then gives
// npos and the min keeps the full length.
void rememberingUpload(TextureRecord& record, const std::uint8_t* pixels,
                       const std::uint8_t* palette) {
    const std::size_t nameSize = sizeof record.name;
    std::string name(record.name, nameSize);
    name.resize(std::min(name.find('\0'), nameSize));
    remembered.push_back(
        {int(remembered.size()), name, record.width, record.height, pixels, palette});
    (nextUploader ? nextUploader : uploadModelTexture)(record, pixels, palette);
}

} // namespace

void rememberTextureUploads(TextureUploader next) {
    nextUploader = next;
    remembered.clear();
    setTextureUploader(rememberingUpload);
}

// The swap leaves `remembered` empty, so the next load counts from 0 again.
std::vector<StoredTexture> takeStoredTextures() {
    std::vector<StoredTexture> taken;
    taken.swap(remembered);
    return taken;
}

std::vector<int> skinFamilyTextures(const ModelInstance& instance, int family) {
    const auto& h = *reinterpret_cast<const ModelHeader*>(instance.textureData);
    std::vector<int> list;
    if (family < 0 || family >= h.skinFamilyCount) return list;
    const std::int32_t slots = std::max<std::int32_t>(h.skinSlotCount, 0);
    // The table holds one row of `slots` entries per family: with 10 slots, family 2 starts 20
    // entries in.
    const std::uint8_t* row = instance.textureData + h.skinTableOffset +
                              std::size_t(family) * std::size_t(slots) * sizeof(SkinTableEntry);
    for (std::int32_t s = 0; s < slots; ++s) {
        const int index = loadInt16(row + std::size_t(s) * sizeof(SkinTableEntry));
        if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
    }
    return list;
}

std::string safeFileName(const std::string& name) {
    std::string stem = name;
    // An extension is a short run of letters and digits after the last dot.
    const auto dot = stem.rfind('.');
    // The length counted here includes the dot, so 2 to 5 means one to four characters: "body.bmp"
    // becomes "body". A leading dot is no extension, so ".bmp" stays whole and ends as "_bmp".
    if (dot != std::string::npos && dot > 0 && stem.size() - dot >= 2 && stem.size() - dot <= 5 &&
        std::all_of(stem.begin() + std::ptrdiff_t(dot) + 1, stem.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        stem.resize(dot);
    for (char& c : stem) {
        // Dots and slashes become '_' too, so the result is always a single path component.
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!keep) c = '_';
    }
    return stem.empty() ? "texture" : stem;
}

// The index keeps apart two textures whose names become equal once cleaned.
std::string texturePngName(const StoredTexture& texture) {
    return std::to_string(texture.index) + "-" + safeFileName(texture.name) + ".png";
}

pictures::Raster texturePicture(const StoredTexture& t) {
    pictures::Raster picture(t.width, t.height);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const std::uint8_t* c =
                t.palette +
                3 * std::size_t(t.pixels[std::size_t(y) * std::size_t(t.width) + std::size_t(x)]);
            // Stored rows run top first and Raster rows bottom first, so in a picture 64 high row
            // 0 goes to row 63.
            picture.set(x, t.height - 1 - y, {c[0], c[1], c[2]});
        }
    return picture;
}

std::vector<std::string> writeSkinTextures(const std::vector<StoredTexture>& stored,
                                           const std::vector<int>& indices,
                                           const std::string& folder, std::string& error) {
    std::error_code made;
    // A folder that already exists is no error here, and the error_code overload reports a failure
    // instead of throwing.
    std::filesystem::create_directories(folder, made);
    if (made) {
        error = "cannot make the folder " + folder + ": " + made.message();
        return {};
    }
    std::vector<std::string> written;
    for (int index : indices) {
        // An index outside the list is skipped, not treated as a failure, so an empty result with
        // `error` untouched means that no index was usable.
        if (index < 0 || index >= int(stored.size())) continue;
        const StoredTexture& t = stored[std::size_t(index)];
        const std::string path = (std::filesystem::path(folder) / texturePngName(t)).string();
        // Files written before the failure stay on disk although the returned list is empty.
        if (!pictures::writePng(path, texturePicture(t), &error)) return {};
        written.push_back(path);
    }
    return written;
}

} // namespace viewer
